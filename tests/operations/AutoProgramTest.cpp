/*
 * Drives the dialog's AutoProgram run through the OperationsTest fakes. A fake clock stamps
 * message lines, a fake process launcher records each avreal32 command line and replays queued
 * exit codes or start failures, and a fake profile holds the stored step switches. The fixture
 * writes two minimal HEX files whose paths hold spaces and non-ASCII letters. Steps run as fuses,
 * flash, EEPROM, then locks, and a failing step does not stop the ones after it.
 */
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include "OperationsFixture.h"
#include "fuses/AutoProgSettingsDialog.h"
#include "res/ResourceIds.h"

namespace {

const QString kNoFuses =
    "blev=1,eesv=1,wdton=1,boden=1,m103c=1,ocden=1,jtagen=1,ckopt=1,brst=1,bsiz=3,sut=3,cksel=f";
const QString kConnectLine = "ОШИБКА: Невозможно подключиться к программатору/контроллеру.";
const QString kNotStartedLine = "ОШИБКА: не удалось запустить программатор.";
const QString kAllDone = "Автопрограммирование завершено: все шаги выполнены.";

class AutoProgramTest : public OperationsTest {
protected:
    AutoProgramTest() {
        // Each clock reading moves one second on, which gives the consecutive stamps expected
        // below.
        fakes.clock.step = 1;
        // Sound images: the run reads both whole before its first step.
        QDir().mkpath(scratch.File("мои прошивки"));
        WriteWholeFile(program, ":00000001FF\r\n");
        WriteWholeFile(settings, ":00000001FF\r\n");
    }

    // The programmer path is quoted, so a directory with spaces stays a single argument.
    QString Exe() const { return '"' + dialog.Programmer().Directory() + "/avreal32.exe\""; }

    void Store(const char* name, int value) {
        fakes.profile.values[{"Autoprog settings", name}] = QString::number(value);
    }
    // Every step on: both switches stored, both file fields filled.
    void EnableEveryStep() {
        Store("prog fuses", 1);
        Store("prog locks", 1);
        dialog.m_programFile = program;
        dialog.m_settingsFile = settings;
    }

    const QString program = scratch.File("мои прошивки/котёл 2.hex");
    const QString settings = scratch.File("мои прошивки/котёл 2.eep");
};

}  // namespace

// With no step enabled, nothing launches and no line or box appears.
TEST_F(AutoProgramTest, NothingToDoStartsNothingAndAddsNoLine) {
    WriteWholeFile("xxstdout.txt", "left from before");
    dialog.AutoProgram();

    EXPECT_TRUE(fakes.processLauncher.requests.empty());
    EXPECT_TRUE(Messages().isEmpty());
    EXPECT_TRUE(BoxTexts().isEmpty());
    EXPECT_EQ(QFileInfo("xxstdout.txt").size(), 0) << "the output file is still made anew";
}

struct VariantCase {
    const char* name;
    bool enhanced;
    const char* fuses;
    const char* flash;
    const char* eeprom;
    const char* locks;
};

void PrintTo(const VariantCase& c, std::ostream* out) { *out << c.name; }

class AutoProgramVariantTest : public AutoProgramTest,
                               public ::testing::WithParamInterface<VariantCase> {};

// With all four steps on and LB stored as 1, exactly four commands run. Each step logs a start
// line and a success line; the summary and a closing line of one space bring the total to ten.
// Enhanced mode inserts -! at a different place in each step's options.
TEST_P(AutoProgramVariantTest, AFullRunMakesFourStepsInOrderWithTenLines) {
    const VariantCase& variant = GetParam();
    if (variant.enhanced) dialog.ExecuteWindowMenuCommand(IDM_ENHANCED_MODE);
    EnableEveryStep();
    Store("LB", 1);

    dialog.AutoProgram();

    EXPECT_EQ(CommandLines(), QStringList({Exe() + variant.fuses + kNoFuses,
                                           Exe() + variant.flash + '"' + program + '"',
                                           Exe() + variant.eeprom + '"' + settings + '"',
                                           Exe() + variant.locks + "blb0=3,blb1=3 -l1"}));
    EXPECT_EQ(
        Messages(),
        QStringList(
            {"10:15:30 Программирование fuse-битов...",
             "10:15:31 Fuse-биты успешно запрограммированы.", "10:15:32 Программирование flash...",
             "10:15:33 Flash успешно запрограммирована.", "10:15:34 Программирование eeprom...",
             "10:15:35 Eeprom успешно запрограммирована.",
             "10:15:36 Программирование lock-битов...",
             "10:15:37 Lock-биты успешно запрограммированы.", "10:15:38 " + kAllDone, " "}));
    EXPECT_TRUE(fakes.sleep.pauses.empty()) << "no pause between the steps";
    EXPECT_TRUE(BoxTexts().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Variants, AutoProgramVariantTest,
    ::testing::Values(VariantCase{"Normal", false, " +mega128 -ab -o6000  -e -w -v -p1 -f",
                                  " +mega128 -ab -o6000 -e -w -v -p1 -c",
                                  " +mega128 -ab -o6000 -w -v -p1 -d",
                                  " +mega128 -ab -o6000  -w -v -p1 -f"},
                      VariantCase{"Enhanced", true, " +mega128 -ab -o6000 -! -e -w -v -p1 -f",
                                  " +mega128 -ab -o6000 -e -! -w -v -p1 -c",
                                  " +mega128 -ab -o6000 -w -! -v -p1 -d",
                                  " +mega128 -ab -o6000 -! -w -v -p1 -f"}),
    [](const auto& info) { return std::string(info.param.name); });

// Only the flash step runs. The start line takes 10:15:31, leaving the clock at 10:15:32; onRun
// adds 90 seconds inside the launch, so the success line reads 10:17:02 and the summary takes the
// next second.
TEST_F(AutoProgramTest, OnlyAProgramFileGivesTwoLinesTheSecondStampedAfterTheRun) {
    dialog.m_programFile = program;
    fakes.processLauncher.onRun = [this](const ProcessRequest&) {
        fakes.clock.now = fakes.clock.now.addSecs(90);
    };

    dialog.AutoProgram();

    ASSERT_EQ(CommandLines().size(), 1);
    EXPECT_EQ(Messages(),
              QStringList({"10:15:31 Программирование flash...",
                           "10:17:02 Flash успешно запрограммирована.", "10:17:03 " + kAllDone}));
}

// Queued exit codes are used one per step, in step order. 40 gives kConnectLine, and 20 has no
// line of its own, so the generic code line appears. 10 gives a warning line yet still counts as
// failed, so three of four steps are reported as not done.
TEST_F(AutoProgramTest, AFailedStepDoesNotEndTheRun) {
    EnableEveryStep();
    fakes.processLauncher.Exit(40);  // fuses
    fakes.processLauncher.Exit(0);   // flash
    fakes.processLauncher.Exit(20);  // EEPROM: a code with no line of its own
    fakes.processLauncher.Exit(10);  // locks

    dialog.AutoProgram();

    EXPECT_EQ(CommandLines().size(), 4);
    EXPECT_EQ(Messages(),
              QStringList({"10:15:30 Программирование fuse-битов...", kConnectLine,
                           "10:15:31 Программирование flash...",
                           "10:15:32 Flash успешно запрограммирована.",
                           "10:15:33 Программирование eeprom...",
                           "ОШИБКА: программатор завершил работу с кодом 20.",
                           "10:15:34 Программирование lock-битов...",
                           "ВНИМАНИЕ: Память не была стерта или верификация не прошла.",
                           "10:15:35 Автопрограммирование завершено с ошибками: не выполнено "
                           "шагов — 3 из 4."}));
}

// However long the run, the list ends scrolled to its closing line.
TEST_F(AutoProgramTest, TheListEndsScrolledToItsLastLine) {
    EnableEveryStep();
    fakes.processLauncher.Exit(40);
    dialog.show();
    auto* list = dialog.ControlAs<QListWidget>(IDC_MESSAGES);
    // Four runs, each with a failing fuse step, produce more than 30 lines; the last item must lie
    // inside the viewport, and the scrollbar must have moved.
    for (int run = 0; run < 4; ++run) dialog.AutoProgram();

    ASSERT_GT(list->count(), 30);
    const QRect last = list->visualItemRect(list->item(list->count() - 1));
    EXPECT_TRUE(list->viewport()->rect().contains(last)) << last.y();
    EXPECT_NE(list->verticalScrollBar()->value(), 0);
}

// Every launch fails to start, so each step logs its start line and then kNotStartedLine, and the
// run still reaches a summary of four failures.
TEST_F(AutoProgramTest, AProgrammerThatCannotStartFailsEachStepAndTheRunGoesOn) {
    EnableEveryStep();
    for (int step = 0; step < 4; ++step) fakes.processLauncher.FailToStart();

    dialog.AutoProgram();

    EXPECT_EQ(CommandLines().size(), 4);
    EXPECT_EQ(Messages(),
              QStringList({"10:15:30 Программирование fuse-битов...", kNotStartedLine,
                           "10:15:31 Программирование flash...", kNotStartedLine,
                           "10:15:32 Программирование eeprom...", kNotStartedLine,
                           "10:15:33 Программирование lock-битов...", kNotStartedLine,
                           "10:15:34 Автопрограммирование завершено с ошибками: не выполнено "
                           "шагов — 4 из 4."}));
    // The box belongs to the two file steps only.
    EXPECT_EQ(BoxTexts(), QStringList({"cannot find file", "cannot find file"}));
}

// Each file path sits between double quotes on the command line, so a quote inside it would end
// the argument early and the rest would read as options. The run is therefore refused with one box
// naming the path, and nothing is launched.
TEST_F(AutoProgramTest, AFilePathHoldingAQuoteIsRefusedBeforeAnyRun) {
    EnableEveryStep();
    dialog.m_settingsFile = "/home/ivan/x\" -e -fblb0=0.eep";

    dialog.AutoProgram();

    EXPECT_TRUE(fakes.processLauncher.requests.empty());
    EXPECT_TRUE(Messages().isEmpty());
    ASSERT_EQ(BoxTexts().size(), 1);
    EXPECT_TRUE(BoxTexts()[0].contains(dialog.m_settingsFile));
}

// The settings dialog, opened from its menu command, changes what the next run does; leaving it
// with "Закрыть" changes nothing.
TEST_F(AutoProgramTest, TheNextRunUsesWhatTheSettingsDialogConfirmed) {
    // A zero-delay callback runs once ExecuteCommand has opened the modal settings dialog; it
    // toggles the fuse switch and box 1029, then clicks the given button.
    const auto editSettings = [this](int confirmWith) {
        QTimer::singleShot(0, &dialog, [confirmWith] {
            auto* settings =
                qobject_cast<AutoProgSettingsDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(settings, nullptr);
            for (int box : {IDC_AUTOPROG_FUSES, 1029 /* CKSEL0 */})
                settings->ControlAs<QCheckBox>(box)->click();
            settings->ControlAs<QPushButton>(confirmWith)->click();
        });
        dialog.ExecuteCommand(ID_AUTOPROG_SETTINGS);
    };

    // After IDOK only the fuse step is on, and the toggled box turns the trailing cksel value from
    // f to e.
    editSettings(IDOK);
    dialog.AutoProgram();
    ASSERT_EQ(CommandLines().size(), 1);
    EXPECT_TRUE(CommandLines()[0].endsWith(",sut=3,cksel=e")) << CommandLines()[0].toStdString();

    editSettings(IDCANCEL);  // would clear both boxes again
    dialog.AutoProgram();
    ASSERT_EQ(CommandLines().size(), 2);
    // An identical second command shows that the cancelled dialog stored nothing.
    EXPECT_EQ(CommandLines()[1], CommandLines()[0]);
}
