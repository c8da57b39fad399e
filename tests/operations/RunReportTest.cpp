/*
 * Checks ReportRun, which turns a programmer run's outcome into a success flag and, by the
 * FailureReport policy, reports failures as a sink line, a message box or both. The first test
 * feeds several outcomes under Line and checks that failures append after what the sink already
 * holds. The second crosses each policy with a success, a failed exit and a run that never
 * started.
 */
#include <gtest/gtest.h>

#include "FakeServices.h"
#include "RecordingSink.h"
#include "operations/RunReport.h"

namespace {

class RunReportTest : public ::testing::Test {
protected:
    RecordingSink sink;
    FakeServices fakes;
    SessionUser user{sink, fakes.messageBox, fakes.fileDialog, fakes.waitCursor, nullptr};
};

const QString kNoConnection = "ОШИБКА: Невозможно подключиться к программатору/контроллеру.";
const QString kNotStarted = "ОШИБКА: не удалось запустить программатор.";

}  // namespace

TEST_F(RunReportTest, LinesReportFailuresAndKeepEarlierLines) {
    sink.AppendMessage("earlier");
    EXPECT_TRUE(ReportRun(user, {true, 0}, FailureReport::Line));
    // Exit 40 means no connection, and a run that never started has its own line. Exit 10 only
    // warns, yet still counts as a failure; of these outcomes, only the started run that exited 0
    // succeeds.
    EXPECT_FALSE(ReportRun(user, {true, 40}, FailureReport::Line));
    EXPECT_FALSE(ReportRun(user, {false, 0}, FailureReport::Line));
    EXPECT_FALSE(ReportRun(user, {true, 10}, FailureReport::Line));
    EXPECT_EQ(sink.lines, QStringList({"earlier", kNoConnection, kNotStarted,
                                       "ВНИМАНИЕ: Память не была стерта или верификация не "
                                       "прошла."}));
    EXPECT_TRUE(fakes.messageBox.ShownTexts().isEmpty());
}

// Each policy against a run that succeeded, one that failed and one that never started.
TEST_F(RunReportTest, EachPolicyTellsWhatItsCallersHaveAlwaysShown) {
    // LineAndBox adds a box only for a run that never started; for a failed exit it logs the line
    // alone.
    const struct {
        FailureReport policy;
        ProcessOutcome outcome;
        QStringList lines;
        QStringList boxes;
    } cases[] = {
        {FailureReport::Line, {true, 0}, {}, {}},
        {FailureReport::LineAndBox, {true, 0}, {}, {}},
        {FailureReport::BoxOnly, {true, 0}, {}, {}},
        {FailureReport::Line, {true, 40}, {kNoConnection}, {}},
        {FailureReport::LineAndBox, {true, 40}, {kNoConnection}, {}},
        {FailureReport::BoxOnly, {true, 40}, {}, {kNoConnection}},
        {FailureReport::Line, {false, 0}, {kNotStarted}, {}},
        {FailureReport::LineAndBox, {false, 0}, {kNotStarted}, {"cannot find file"}},
        {FailureReport::BoxOnly, {false, 0}, {}, {"cannot find file"}},
        {FailureReport::BoxOnly,
         {true, 137, ProcessEnd::Aborted, 9},
         {},
         {"ОШИБКА: работа программатора прервана."}},
    };
    for (const auto& c : cases) {
        // Both records are cleared per case, so each case's lines and boxes are compared alone.
        sink.lines.clear();
        fakes.messageBox.shown.clear();
        const bool succeeded = ReportRun(user, c.outcome, c.policy);
        const std::string what = "policy " + std::to_string(int(c.policy)) + " code " +
                                 std::to_string(c.outcome.exitCode);
        EXPECT_EQ(succeeded, c.lines.isEmpty() && c.boxes.isEmpty()) << what;
        EXPECT_EQ(sink.lines, c.lines) << what;
        EXPECT_EQ(fakes.messageBox.ShownTexts(), c.boxes) << what;
    }
}
