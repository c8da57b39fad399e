/*
 * Maps a run's outcome to the line that tells the user why it failed, or to nothing when it
 * succeeded. RunOutcomeLine settles a failed start, an abort or a signal before it falls back to
 * the exit code lookup.
 */
#include "programmer/ExitCodeLines.h"

#include "programmer-contract/ExitCodes.h"

std::optional<QString> ExitCodeLine(std::uint32_t exitCode) {
    // Every int is a value of the enum; a code beyond int falls to the general line as well.
    switch (static_cast<ExitCode>(static_cast<int>(exitCode))) {
        // Success is the only case without a line.
        case kSuccess:
            return std::nullopt;
        case kVerifyFailed:
            return QStringLiteral("ВНИМАНИЕ: Память не была стерта или верификация не прошла.");
        case kChipUnknown:
            return QStringLiteral("ОШИБКА: Микропроцессор контроллера не опознан.");
        case kNoConnection:
            return QStringLiteral("ОШИБКА: Невозможно подключиться к программатору/контроллеру.");
        case kFileFailed:
            return QStringLiteral("ОШИБКА: Невозможно считать/создать файл!");
        case kBadCommand:
            return QStringLiteral("ОШИБКА: Неверная команда или номер LPT-порта.");
        default:
            // %1 is filled from the unsigned exitCode, not from the cast value, so a code past
            // int's range is printed as a positive number.
            return QStringLiteral("ОШИБКА: программатор завершил работу с кодом %1.").arg(exitCode);
    }
}

std::optional<QString> RunOutcomeLine(const ProcessOutcome& outcome) {
    // Checked first, so end and exitCode are not looked at for a run that never started.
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
