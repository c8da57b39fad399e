/*
 * Composes a step's line in one of three forms, each tagged with how it is to be started: the
 * programmer's name or quoted path, the step's option text from OptionTextFor, then whatever the
 * step's argument kind appends.
 */
#include "programmer/CommandForms.h"

namespace {

// QuotedPath glues the quoted argument to the option with no blank between them: a text ending in
// "-c" with the path a b.hex yields -c"a b.hex". A step of kind None drops the argument.
QString ArgumentText(OptionText step, const QString& argument) {
    switch (OptionArgumentOf(step)) {
        case OptionArgument::QuotedPath:
            return '"' + argument + '"';
        case OptionArgument::Assignments:
            return argument;
        case OptionArgument::None:
            break;
    }
    return {};
}

}  // namespace

CommandLine DirectCommand(const QString& programmerDir, const QString& programmerExe,
                          OptionText step, bool enhanced, const QString& argument) {
    // The root directory gives "//exe"; harmless, and kept so the line reads as composed.
    return {CommandForm::Direct, '"' + programmerDir + '/' + programmerExe + '"' +
                                     OptionTextFor(step, enhanced) + ArgumentText(step, argument)};
}

// Always takes the enhanced variant and no argument, so enhanced mode never changes an interpreter
// line.
CommandLine InterpreterCommand(const QString& programmerExe, OptionText step) {
    return {CommandForm::Interpreter,
            QString::fromLatin1(kInterpreterPrefix) + programmerExe + OptionTextFor(step, true)};
}

// Like the interpreter form, this always takes the enhanced variant.
CommandLine BareCommand(const QString& programmerExe, OptionText step, const QString& argument) {
    return {CommandForm::Bare,
            programmerExe + OptionTextFor(step, true) + ArgumentText(step, argument)};
}
