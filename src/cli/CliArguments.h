#pragma once

#include <QString>
#include <QStringList>
#include <optional>

enum class CliCommand {
    Describe,
    Update,
    ReadSettings,
    ReadProgram,
    AutoProgram,
    FusesRead,
    FusesWrite,
    Erase,
};

// What the command line asks for, read once. Paths are absolute, taken against the directory
// qor-cli was started in.
struct CliRequest {
    CliCommand command = CliCommand::Describe;
    QString workDir;  // empty: the current directory
    bool json = false;
    bool verbose = false;

    QString programFile;   // describe, update, read-program, auto-program
    QString settingsFile;  // update's backup, read-settings, auto-program
    bool overwrite = false;
    bool acceptBlankSettings = false;
    bool yes = false;

    std::optional<QString> fuses;  // auto-program: an assignment list, or "off"
    std::optional<QString> locks;
    std::optional<int> lockMode;
    bool repeat = false;
    bool waitForController = false;

    QStringList assignments;  // fuses write: FIELD=VALUE each
};

struct CliParse {
    std::optional<CliRequest> request;
    QString error;      // why the line is no request, when it is not and help was not asked
    bool help = false;  // --help: print the usage and end well
};

CliParse ParseCliArguments(const QStringList& arguments);

// The usage text, in Russian like every text of the program.
QString CliUsage();
