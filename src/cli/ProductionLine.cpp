#include "cli/ProductionLine.h"

#include "cli/CliSession.h"

namespace {

// How often a controller is asked for while the line waits for one to come or go.
constexpr int kPollMs = 1000;

// Polls until a controller answers (`present`) or until none does; false on a signal.
bool WaitForController(CliSession& session, bool present) {
    while (session.ControllerAnswers() != present)
        if (!session.Wait(kPollMs)) return false;
    return !session.Interrupted();
}

}  // namespace

int RunProductionLine(CliSession& session, const CliRequest& request) {
    CliOutput& output = session.Output();
    int programmed = 0;
    int failed = 0;
    for (;;) {
        if (request.waitForController) {
            output.Prompt(QStringLiteral("Ожидание прибора..."));
            if (!WaitForController(session, true)) break;
        }
        const int exit = session.AutoProgramOnce();
        // A file or profile refused before any run would be refused for every controller.
        if (exit == kExitRefused) return kExitRefused;
        (exit == kExitDone ? programmed : failed) += 1;
        output.Note(
            QStringLiteral("Запрограммировано приборов: %1, с ошибкой: %2")
                .arg(programmed)
                .arg(failed),
            {{QStringLiteral("programmed"), programmed}, {QStringLiteral("failed"), failed}});
        if (session.Interrupted()) break;
        if (request.waitForController) {
            output.Prompt(QStringLiteral("Отключите прибор."));
            if (!WaitForController(session, false)) break;
        } else {
            output.Prompt(
                QStringLiteral("Подключите следующий прибор и нажмите Enter "
                               "(Ctrl+D или Ctrl+C — завершить)."));
            if (!session.WaitForEnter()) break;
        }
    }
    return failed == 0 ? kExitDone : kExitFailed;
}
