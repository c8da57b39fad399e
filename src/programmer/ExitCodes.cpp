/*
 * Turns programmer exit codes and run outcomes into failure lines and, through the Report
 * functions, appends them to a MessageSink. Nothing is appended for a run that succeeded.
 */
#include "programmer/ExitCodes.h"

#include "platform/MessageSink.h"

std::optional<QString> ExitCodeLine(std::uint32_t exitCode) {
    switch (exitCode) {
        case 0:
            return std::nullopt;
        case 10:
            return QStringLiteral("ВНИМАНИЕ: Память не была стерта или верификация не прошла.");
        case 30:
            return QStringLiteral("ОШИБКА: Микропроцессор контроллера не опознан.");
        case 40:
            return QStringLiteral("ОШИБКА: Невозможно подключиться к программатору/контроллеру.");
        case 50:
            return QStringLiteral("ОШИБКА: Невозможно считать/создать файл!");
        case 70:
            return QStringLiteral("ОШИБКА: Неверная команда или номер LPT-порта.");
        default:
            return QStringLiteral("ОШИБКА: программатор завершил работу с кодом %1.").arg(exitCode);
    }
}

// Appends only when there is a line, so exit code 0 leaves the sink untouched.
void ReportExitCode(MessageSink& sink, std::uint32_t exitCode) {
    if (const auto line = ExitCodeLine(exitCode)) sink.AppendMessage(*line);
}

// Order matters: a failed start wins over everything, an abort or a signal wins over the exit
// code, and only a normal exit reaches the code table.
std::optional<QString> RunOutcomeLine(const ProcessOutcome& outcome) {
    if (!outcome.started) return QStringLiteral("ОШИБКА: не удалось запустить программатор.");
    switch (outcome.end) {
        case ProcessEnd::Aborted:
            return QStringLiteral("ОШИБКА: работа программатора прервана.");
        case ProcessEnd::Signalled:
            return QStringLiteral("ОШИБКА: программатор завершился аварийно (сигнал %1).")
                .arg(outcome.signal);
        case ProcessEnd::Exited:
            break;
    }
    return ExitCodeLine(outcome.exitCode);
}

// Returns true only when no line was appended. For example, a run that exits with code 50 appends
// the file line and returns false.
bool ReportRunOutcome(MessageSink& sink, const ProcessOutcome& outcome) {
    const std::optional<QString> line = RunOutcomeLine(outcome);
    if (line) sink.AppendMessage(*line);
    return !line;
}
