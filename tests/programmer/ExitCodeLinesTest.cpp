/*
 * Checks the lines shown after a programmer run and the path check. ExitCodeLine maps a raw exit
 * code to an optional line. RunOutcomeLine maps a whole ProcessOutcome to one, using its started
 * flag, code, way of ending and signal. UnpassablePathMessage decides which file paths can be
 * handed over. The tables pin the codes that have wording of their own and the fallback that
 * quotes the number.
 */
#include <gtest/gtest.h>

#include "programmer/ExitCodeLines.h"
#include "programmer/PathCheck.h"

namespace {

// Codes 10, 30, 40, 50 and 70 have their own wording. 20, 60, 71, 255 and the largest uint32 fall
// back to a line quoting the decimal number, so 0xFFFFFFFF must print as 4294967295. Code 0 gives
// no line.
TEST(ExitCodes, EachCodeHasItsLineAndZeroNone) {
    const struct {
        std::uint32_t code;
        QStringList lines;
    } cases[] = {
        {0, {}},
        {10, {"ВНИМАНИЕ: Память не была стерта или верификация не прошла."}},
        {20, {"ОШИБКА: программатор завершил работу с кодом 20."}},
        {30, {"ОШИБКА: Микропроцессор контроллера не опознан."}},
        {40, {"ОШИБКА: Невозможно подключиться к программатору/контроллеру."}},
        {50, {"ОШИБКА: Невозможно считать/создать файл!"}},
        {60, {"ОШИБКА: программатор завершил работу с кодом 60."}},
        {70, {"ОШИБКА: Неверная команда или номер LPT-порта."}},
        {71, {"ОШИБКА: программатор завершил работу с кодом 71."}},
        {255, {"ОШИБКА: программатор завершил работу с кодом 255."}},
        {0xFFFFFFFFu, {"ОШИБКА: программатор завершил работу с кодом 4294967295."}},
    };
    for (const auto& c : cases) {
        const std::optional<QString> line = ExitCodeLine(c.code);
        // Turning the optional into a list of zero or one element lets one column express both
        // absence and the text, and streaming the code names the failing row.
        EXPECT_EQ(line ? QStringList{*line} : QStringList{}, c.lines) << c.code;
    }
}

// A run that did not end by itself gets a line of its own, also when its code is one a
// programmer could return: 137 is SIGKILL's code and a plain exit code alike.
TEST(ExitCodes, EachWayARunEndsHasItsLine) {
    // Rows with two values keep the default end, so the two 137 rows differ only in their end
    // field.
    const struct {
        ProcessOutcome outcome;
        std::optional<QString> line;
    } cases[] = {
        {{true, 0}, std::nullopt},
        {{false, 0}, "ОШИБКА: не удалось запустить программатор."},
        {{true, 40}, "ОШИБКА: Невозможно подключиться к программатору/контроллеру."},
        {{true, 137}, "ОШИБКА: программатор завершил работу с кодом 137."},
        {{true, 137, ProcessEnd::Aborted, 9}, "ОШИБКА: работа программатора прервана."},
        {{true, 139, ProcessEnd::Signalled, 11},
         "ОШИБКА: программатор завершился аварийно (сигнал 11)."},
        {{true, 143, ProcessEnd::Signalled, 15},
         "ОШИБКА: программатор завершился аварийно (сигнал 15)."},
    };
    for (const auto& c : cases) EXPECT_EQ(RunOutcomeLine(c.outcome), c.line) << c.outcome.exitCode;
}

// Spaces, non-Latin letters, shell metacharacters and an empty second path all pass. Only a double
// quote in any of the given paths is refused, and the message names that path.
TEST(PathCheck, RefusesOnlyAPathHoldingADoubleQuote) {
    EXPECT_EQ(UnpassablePathMessage({"/home/ivan/мои файлы/$(rm -rf ~);`x`*\\.hex", ""}),
              std::nullopt);
    const auto message = UnpassablePathMessage({"/home/ivan/ok.hex", "/home/ivan/a\"b.eep"});
    ASSERT_TRUE(message.has_value());
    EXPECT_TRUE(message->contains("/home/ivan/a\"b.eep"));
    EXPECT_TRUE(message->startsWith("Этот путь нельзя передать программатору"));
}

}  // namespace
