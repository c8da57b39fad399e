#pragma once

#include <QString>

#include "programmer/OptionTexts.h"

// How a composed line is started.
enum class CommandForm {
    Direct,       // "dir/exe" in quotes, started without a shell
    Interpreter,  // through the command interpreter, which carries out the redirection
    Bare,         // the bare executable name, looked up, started without a shell
};

struct CommandLine {
    CommandForm form = CommandForm::Direct;
    QString text;  // the whole line as the programmer's console shows it
};

// The prefix of an interpreter line; what follows is the programmer's name and its options.
inline constexpr char kInterpreterPrefix[] = "command.com /c ";

// `argument` is the file path or assignment list the step takes; steps that take none ignore it.
CommandLine DirectCommand(const QString& programmerDir, const QString& programmerExe,
                          OptionText step, bool enhanced, const QString& argument = {});
// The interpreter and bare forms serve the fuse dialog, whose steps have one variant only.
CommandLine InterpreterCommand(const QString& programmerExe, OptionText step);
CommandLine BareCommand(const QString& programmerExe, OptionText step, const QString& argument);
