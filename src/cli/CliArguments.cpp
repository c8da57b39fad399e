/*
 * Turns the command-line arguments into one CliRequest, or into a refusal text or a request for
 * help. A first pass sorts the arguments into positional words and options, checking each option's
 * spelling and whether it takes a value against kOptions. A second pass matches the leading words
 * against kCommands, checks the operand count, and applies each option only if it is common or
 * belongs to that command. The operands then fill in the file paths, and the checks that span
 * several options (update's backup file, --yes for destructive commands, waiting only with
 * repeating) run last.
 */
#include "cli/CliArguments.h"

#include <QFileInfo>
#include <algorithm>
#include <array>

namespace {

// Each option appears once in kOptions, which holds its spelling; the parser works only with these
// values.
enum class Option {
    Workdir,
    Json,
    Verbose,
    Backup,
    Overwrite,
    AcceptBlankSettings,
    Yes,
    Program,
    Settings,
    Fuses,
    Locks,
    LockMode,
    Repeat,
    WaitForController,
};

// takesValue: the value is either glued after '=' or taken from the next argument.
struct OptionRule {
    Option option;
    const char* name;
    bool takesValue;
};

// The size must equal the number of Option members. FindOption and OptionName both search this
// array from the start.
constexpr std::array<OptionRule, 14> kOptions{{
    {Option::Workdir, "--workdir", true},
    {Option::Json, "--json", false},
    {Option::Verbose, "--verbose", false},
    {Option::Backup, "--backup", true},
    {Option::Overwrite, "--overwrite", false},
    {Option::AcceptBlankSettings, "--accept-blank-settings", false},
    {Option::Yes, "--yes", false},
    {Option::Program, "--program", true},
    {Option::Settings, "--settings", true},
    {Option::Fuses, "--fuses", true},
    {Option::Locks, "--locks", true},
    {Option::LockMode, "--lock-mode", true},
    {Option::Repeat, "--repeat", false},
    {Option::WaitForController, "--wait-for-controller", false},
}};

// Every command takes the common options; these are its own.
struct CommandRule {
    // The words are separated by single spaces and compared with the leading words of the command
    // line.
    const char* words;  // "fuses read": two words
    CliCommand command;
    // The exact count of words after the command words; -1 requires at least one.
    int operands;  // -1: one or more
    std::initializer_list<Option> options;
};

// The first entry whose words form a prefix of the command line wins, so a one-word entry placed
// before a two-word entry with the same first word would take its place.
const CommandRule kCommands[] = {
    {"describe", CliCommand::Describe, 1, {}},
    {"update",
     CliCommand::Update,
     1,
     {Option::Backup, Option::Overwrite, Option::AcceptBlankSettings}},
    {"read-settings", CliCommand::ReadSettings, 1, {Option::Overwrite}},
    {"read-program", CliCommand::ReadProgram, 1, {Option::Overwrite}},
    {"auto-program",
     CliCommand::AutoProgram,
     0,
     {Option::Program, Option::Settings, Option::Fuses, Option::Locks, Option::LockMode,
      Option::Repeat, Option::WaitForController}},
    {"fuses read", CliCommand::FusesRead, 0, {}},
    {"fuses write", CliCommand::FusesWrite, -1, {Option::Yes}},
    {"erase", CliCommand::Erase, 0, {Option::Yes}},
};

// These options are accepted by every command, whatever its own list holds.
bool IsCommon(Option option) {
    return option == Option::Workdir || option == Option::Json || option == Option::Verbose;
}

// The whole name must match exactly and with the same case, so an abbreviation such as "--over" is
// refused as unknown.
const OptionRule* FindOption(const QString& name) {
    for (const OptionRule& rule : kOptions)
        if (name == QLatin1String(rule.name)) return &rule;
    return nullptr;
}

// Gives the empty string only for an Option that is missing from kOptions. It is used to name an
// option in a refusal.
const char* OptionName(Option option) {
    for (const OptionRule& rule : kOptions)
        if (rule.option == option) return rule.name;
    return "";
}

// Resolves against the current directory at parse time, before the session moves to --workdir, so
// relative paths refer to the directory the program was started in.
QString Absolute(const QString& path) { return QFileInfo(path).absoluteFilePath(); }

// A refusal carries no request and its message, and it does not ask for help.
CliParse Refused(const QString& error) { return {std::nullopt, error, false}; }

}  // namespace

CliParse ParseCliArguments(const QStringList& arguments) {
    // The positional words in order: the command words first, then the operands.
    QStringList words;
    // Options are kept in the order given, so a repeated option overwrites the earlier value in
    // the request.
    std::vector<std::pair<Option, QString>> given;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        QString argument = arguments[i];
        // Help is recognised where it stands. An invalid option before it is refused first, and
        // anything after it is never looked at.
        if (argument == QLatin1String("--help") || argument == QLatin1String("-h"))
            return {std::nullopt, {}, true};
        // Single-dash arguments and a bare "--" become words. "--" does not end option parsing, so
        // it turns into an operand or an unknown command.
        if (!argument.startsWith(QLatin1String("--")) || argument == QLatin1String("--")) {
            words << argument;
            continue;
        }
        QString value;
        bool valueGlued = false;
        // Only the first '=' splits the argument: "--fuses=A=1" gives the name "--fuses" and the
        // value "A=1". "--fuses=" gives a glued empty value. Index 0 cannot hold '=' because the
        // argument starts with "--".
        if (const qsizetype equals = argument.indexOf(QLatin1Char('=')); equals > 0) {
            value = argument.mid(equals + 1);
            argument.truncate(equals);
            valueGlued = true;
        }
        const OptionRule* rule = FindOption(argument);
        if (!rule) return Refused(QStringLiteral("неизвестный параметр %1").arg(argument));
        // The next argument is taken verbatim as the value, even when it starts with "--".
        if (rule->takesValue && !valueGlued) {
            if (++i >= arguments.size())
                return Refused(QStringLiteral("после %1 нужно значение").arg(argument));
            value = arguments[i];
        } else if (!rule->takesValue && valueGlued) {
            return Refused(QStringLiteral("параметр %1 не принимает значения").arg(argument));
        }
        // The option is recorded before the command is known; whether the command accepts it is
        // checked later.
        given.emplace_back(rule->option, value);
    }
    if (words.isEmpty()) return Refused(QStringLiteral("не указана команда"));

    const CommandRule* command = nullptr;
    qsizetype used = 0;
    for (const CommandRule& rule : kCommands) {
        const QStringList commandWords = QString::fromLatin1(rule.words).split(QLatin1Char(' '));
        // mid returns fewer words when the line is shorter, so a lone "fuses" matches no two-word
        // entry and is refused as an unknown command.
        if (words.mid(0, commandWords.size()) == commandWords) {
            command = &rule;
            used = commandWords.size();
            break;
        }
    }
    if (!command) return Refused(QStringLiteral("неизвестная команда %1").arg(words.join(' ')));
    // For "fuses write A=1 B=2" the two words used are skipped, leaving two operands.
    const QStringList operands = words.mid(used);
    // Example: "describe a.hex b.hex" has 2 operands where 1 is required and is refused. "fuses
    // write" with no assignments is refused because -1 requires at least one.
    if (command->operands >= 0 ? operands.size() != command->operands : operands.isEmpty())
        return Refused(QStringLiteral("команда %1: неверное число аргументов")
                           .arg(QLatin1String(command->words)));

    CliRequest request;
    request.command = command->command;
    // The first option the command does not accept refuses the whole line.
    for (const auto& [option, value] : given) {
        const auto& own = command->options;
        if (!IsCommon(option) && std::find(own.begin(), own.end(), option) == own.end())
            return Refused(
                QStringLiteral("команда %1 не принимает параметр %2")
                    .arg(QLatin1String(command->words), QLatin1String(OptionName(option))));
        switch (option) {
            case Option::Workdir:
                request.workDir = Absolute(value);
                break;
            case Option::Json:
                request.json = true;
                break;
            case Option::Verbose:
                request.verbose = true;
                break;
            // update accepts only --backup and auto-program only --settings, so the two never
            // compete for settingsFile.
            case Option::Backup:
            case Option::Settings:
                request.settingsFile = Absolute(value);
                break;
            case Option::Program:
                request.programFile = Absolute(value);
                break;
            case Option::Overwrite:
                request.overwrite = true;
                break;
            case Option::AcceptBlankSettings:
                request.acceptBlankSettings = true;
                break;
            case Option::Yes:
                request.yes = true;
                break;
            case Option::Fuses:
                request.fuses = value;
                break;
            case Option::Locks:
                request.locks = value;
                break;
            case Option::LockMode: {
                bool ok = false;
                const int mode = value.toInt(&ok);
                // Anything that is not an integer from 0 to 2 is refused, for example "3" or "x".
                if (!ok || mode < 0 || mode > 2)
                    return Refused(QStringLiteral("--lock-mode принимает 0, 1 или 2"));
                request.lockMode = mode;
                break;
            }
            case Option::Repeat:
                request.repeat = true;
                break;
            case Option::WaitForController:
                request.waitForController = true;
                break;
        }
    }

    // Operands are applied after the options. None of these commands accepts the option that
    // writes the same field, so nothing is overwritten.
    switch (request.command) {
        case CliCommand::Describe:
        case CliCommand::Update:
        case CliCommand::ReadProgram:
            request.programFile = Absolute(operands[0]);
            break;
        case CliCommand::ReadSettings:
            request.settingsFile = Absolute(operands[0]);
            break;
        case CliCommand::FusesWrite:
            // The assignments are only collected here; the session checks their names and values.
            request.assignments = operands;
            break;
        default:
            break;
    }
    // For update the operand supplies only the program, so the settings backup must come from
    // --backup.
    if (request.command == CliCommand::Update && request.settingsFile.isEmpty())
        return Refused(QStringLiteral("update: нужен --backup ФАЙЛ для настроек прибора"));
    if ((request.command == CliCommand::FusesWrite || request.command == CliCommand::Erase) &&
        !request.yes)
        return Refused(QStringLiteral("%1 стирает микросхему: подтвердите параметром --yes")
                           .arg(QLatin1String(command->words)));
    // --wait-for-controller is accepted by auto-program alone, and it is still refused without
    // --repeat.
    if (request.waitForController && !request.repeat)
        return Refused(QStringLiteral("--wait-for-controller действует только с --repeat"));
    return {request, {}, false};
}

// The exit codes listed here (0, 1, 2) are those the session's Finish reports to the user.
QString CliUsage() {
    return QStringLiteral(
        "Использование: qor-cli [--workdir КАТАЛОГ] [--json] [--verbose] КОМАНДА ...\n"
        "\n"
        "Команды:\n"
        "  describe ФАЙЛ.hex                 описание программы, как в окне qor\n"
        "  update ПРОГРАММА.hex --backup НАСТРОЙКИ.eep [--overwrite] [--accept-blank-settings]\n"
        "                                    обновить программу прибора, сохранив настройки\n"
        "  read-settings ФАЙЛ [--overwrite]  считать настройки прибора в файл\n"
        "  read-program ФАЙЛ [--overwrite]   считать программу прибора в файл\n"
        "  auto-program [--program ФАЙЛ] [--settings ФАЙЛ] [--fuses СПИСОК|off]\n"
        "               [--locks СПИСОК|off] [--lock-mode 0|1|2] [--repeat "
        "[--wait-for-controller]]\n"
        "                                    автопрограммирование по сохранённому профилю\n"
        "  fuses read                        считать fuse- и lock-биты\n"
        "  fuses write ПОЛЕ=ЗНАЧЕНИЕ... --yes записать fuse-биты (стирает микросхему)\n"
        "  erase --yes                       стереть микросхему\n"
        "\n"
        "Коды завершения: 0 — выполнено, 1 — программатор сообщил об ошибке,\n"
        "2 — неверная команда или входные данные отвергнуты до запуска программатора.\n"
        "Подробнее: man qor-cli.\n");
}
