/*
 * Drives FuseDialog through its buttons and check boxes against FakeServices, then checks what it
 * did: the command lines handed to the process launcher, the boxes it showed or asked, the
 * wait-cursor calls, and the fuses.txt listing in the working directory. The fixture gives each
 * test a ScratchDir, a DeviceProgrammer looking in the current directory and an already created
 * dialog. The launcher's onRun hook plays the programmer by appending a listing to fuses.txt, so a
 * read click means one run followed by parsing that file into the boxes. A write asks first, runs,
 * then reads back and compares.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "FakeServices.h"
#include "FuseBoxes.h"
#include "MountedTmpfs.h"
#include "ScratchDir.h"
#include "fuses/FuseDialog.h"
#include "fuses/FuseFieldTable.h"
#include "res/ResourceIds.h"

namespace {

// The question a write asks once the boxes have been read. A write before any read puts another
// sentence in front of it, as AWriteBeforeAnyReadSaysTheBoxesWereNotRead shows.
const QString kEraseQuestion =
    "Запись fuse-битов начинается со стирания микросхемы: программа прибора будет стёрта, а "
    "настройки сохранятся, только если на приборе уже запрограммирован бит EESV. Записать "
    "fuse-биты?";
// The exact read line the dialog must hand the launcher. Its ">>" appends the programmer's output
// to fuses.txt, which is why ListOnEachRun appends instead of overwriting.
const QString kReadLine =
    "command.com /c avreal32.exe +mega128 -ab -o6000 -r -dn.dat -! -p1 >> "
    "fuses.txt";
// Shown for exit code 40 on a read and on a write alike, per the failure cases below.
const QString kDisconnected = "ОШИБКА: Невозможно подключиться к программатору/контроллеру.";

// What the stand-in programmer lists for a fresh controller (fuses E1 99 FD, lock FF).
const QByteArray kListing =
    " BLEV = 1\n EESV = 1\n WDTON = 1\n BODEN = 1\n M103C = 0\n OCDEN = 1\n JTAGEN = 0\n"
    " CKOPT = 1\n BRST = 1\n SUT = 2\n BLB0 = 3\n BLB1 = 3\n BSIZ = 0\n CKSEL = 1\n";
// Boxes a read of kListing checks. A box is checked where its bit is 0. CKSEL = 1 (0001) leaves
// CKSEL0 clear and checks CKSEL1–3. SUT = 2 (10) checks SUT0 only. BSIZ = 0 checks both BSIZ
// boxes, and BLB0 = BLB1 = 3 check none.
const QStringList kListingChecked = {"M103C",  "JTAGEN", "BSIZ0",  "BSIZ1",
                                     "CKSEL1", "CKSEL2", "CKSEL3", "SUT0"};

// Returned by value so the fixture can initialise its member from it once fakes exists.
DeviceProgrammer ProgrammerHere(ProcessLauncher& launcher) {
    DeviceProgrammer programmer(launcher, nullptr);
    programmer.SetLocation(QDir::currentPath(), "avreal32.exe");
    return programmer;
}

class FuseDialogTest : public ::testing::Test {
protected:
    // Create builds the controls without showing the dialog. Tests that need focus show it
    // themselves.
    FuseDialogTest() { dialog.Create(); }

    static QStringList Checked(const FuseDialog& dialog) { return CheckedFuseBoxes(dialog); }
    QStringList Checked() const { return Checked(dialog); }

    // Only ever checks boxes; boxes not named keep whatever state they had.
    static void Check(FuseDialog& dialog, const QStringList& labels) {
        for (const QString& label : labels) SetFuseBox(dialog, label, true);
    }

    static void Click(FuseDialog& dialog, int id) { dialog.ControlAs<QPushButton>(id)->click(); }

    // Each run appends `listing` to "fuses.txt", as the interpreter does with what the
    // programmer prints.
    void ListOnEachRun(const QByteArray& listing) {
        // The lambda holds its own copy of listing, so it outlives this call. Append mode creates
        // the file when absent, so a run after the dialog deleted fuses.txt leaves exactly this
        // listing. Setting onRun replaces any earlier hook.
        fakes.processLauncher.onRun = [listing](const ProcessRequest&) {
            QFile file("fuses.txt");
            if (file.open(QIODevice::Append)) file.write(listing);
        };
    }

    // Texts of boxes that only inform; questions are recorded separately in messageBox.asked.
    QStringList BoxTexts() const { return fakes.messageBox.ShownTexts(); }

    // Members initialise in declaration order. services is bundled from fakes, programmer binds
    // fakes.processLauncher, and dialog needs both, so reordering these lines would hand the
    // dialog unconstructed objects.
    ScratchDir scratch;
    FakeServices fakes;
    Services services = fakes.Bundle();
    DeviceProgrammer programmer = ProgrammerHere(fakes.processLauncher);
    FuseDialog dialog{services, programmer};
};

// Every bit box is clear until a read; SPIEN, programmed on any controller ISP reaches, is shown
// checked and cannot be changed.
TEST_F(FuseDialogTest, OpensWithEveryBitClearSpienCheckedAndDisabledAndNoDefaultButton) {
    EXPECT_EQ(dialog.windowTitle(), "Контроль fuse-битов");
    // Only SPIEN's box has a null flag: it must be checked and disabled, and every other box clear
    // and enabled.
    for (const FuseBox& box : kFuseBoxes) {
        const auto* check = dialog.ControlAs<QCheckBox>(box.boxId);
        ASSERT_NE(check, nullptr) << box.label;
        // box.label is a string_view with no promised terminator, so it is wrapped by pointer and
        // length.
        EXPECT_EQ(check->text(), QLatin1StringView(box.label.data(), qsizetype(box.label.size())));
        EXPECT_EQ(check->isChecked(), box.flag == nullptr) << box.label;
        EXPECT_EQ(check->isEnabled(), box.flag != nullptr) << box.label;
    }
    EXPECT_EQ(dialog.ControlText(IDCANCEL), "Закрыть");
    EXPECT_EQ(dialog.ControlText(IDC_READ_FUSES), "Считать");
    EXPECT_EQ(dialog.ControlText(IDC_WRITE_FUSES), "Записать");
    // With no default button, Enter in the dialog presses neither Считать nor Записать.
    for (const QPushButton* button : dialog.findChildren<QPushButton*>())
        EXPECT_FALSE(button->isDefault()) << button->text().toStdString();
    QStringList labels;
    for (const QLabel* label : dialog.findChildren<QLabel*>()) labels << label->text();
    // Only the first three labels are compared. With every box clear and SPIEN programmed, hfuse
    // is 0xDF.
    EXPECT_EQ(labels.mid(0, 3), QStringList({"Запрограммированное состояние бита - 0",
                                             "Установленная галочка запишет бит как 0",
                                             "lfuse 0xFF, hfuse 0xDF, efuse 0xFF, lock 0xFF"}));
    EXPECT_TRUE(dialog.ControlText(IDC_FUSE_MEANING)
                    .startsWith("Тактирование: внешний кварц или резонатор, 3–8 МГц\n"));
    EXPECT_TRUE(dialog.ControlText(IDC_FUSE_CLOCK_WARNING).isEmpty());
}

// The bytes and their words follow each click at once; a clock the board may lack is warned
// of in red.
TEST_F(FuseDialogTest, TheBytesAndTheirMeaningFollowEveryBox) {
    // Clicks every box with this label; a label matching no box clicks nothing and fails no
    // expectation by itself.
    const auto click = [this](std::string_view label) {
        for (const FuseBox& box : kFuseBoxes)
            if (box.label == label) dialog.ControlAs<QCheckBox>(box.boxId)->click();
    };
    click("EESV");
    // EESV checked clears hfuse bit 3: 0xDF − 0x08 = 0xD7.
    EXPECT_EQ(dialog.ControlText(IDC_FUSE_BYTES), "lfuse 0xFF, hfuse 0xD7, efuse 0xFF, lock 0xFF");
    EXPECT_TRUE(dialog.ControlText(IDC_FUSE_MEANING)
                    .contains("EEPROM при стирании микросхемы: сохраняется"));

    for (const char* label : {"CKSEL0", "CKSEL1", "CKSEL2", "CKSEL3"}) click(label);
    // The four CKSEL boxes clear lfuse's low nibble, so 0xFF becomes 0xF0 and CKSEL reads 0, an
    // external clock.
    EXPECT_EQ(dialog.ControlText(IDC_FUSE_BYTES), "lfuse 0xF0, hfuse 0xD7, efuse 0xFF, lock 0xFF");
    EXPECT_TRUE(dialog.ControlText(IDC_FUSE_MEANING).startsWith("Тактирование: внешний тактовый"));
    const QWidget* warning = dialog.Control(IDC_FUSE_CLOCK_WARNING);
    EXPECT_TRUE(dialog.ControlText(IDC_FUSE_CLOCK_WARNING).contains("ISP"));
    EXPECT_EQ(warning->palette().color(QPalette::WindowText), QColor(Qt::red));

    // Unchecking CKSEL0 alone sets CKSEL to 0001, which the dialog reads as no longer needing a
    // warning.
    click("CKSEL0");  // internal RC, 1 MHz
    EXPECT_TRUE(dialog.ControlText(IDC_FUSE_CLOCK_WARNING).isEmpty());
    EXPECT_TRUE(dialog.ControlText(IDC_FUSE_MEANING)
                    .startsWith("Тактирование: внутренний RC-генератор, 1 МГц\n"));
}

TEST_F(FuseDialogTest, TabGoesThroughTheButtonsThenTheBoxesColumnByColumnPassingSpien) {
    // Shown and activated so that key clicks really move focus, which starts on Закрыть.
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    ASSERT_EQ(QApplication::focusWidget(), dialog.Control(IDCANCEL));
    // SPIEN's disabled box takes no focus and is absent here. The last box wraps back to Закрыть.
    const int order[] = {
        IDC_READ_FUSES,      IDC_WRITE_FUSES,     FuseBoxId("EESV"),   FuseBoxId("M103C"),
        FuseBoxId("WDTON"),  FuseBoxId("BODEN"),  FuseBoxId("BLEV"),   FuseBoxId("OCDEN"),
        FuseBoxId("JTAGEN"), FuseBoxId("CKOPT"),  FuseBoxId("BRST"),   FuseBoxId("SUT0"),
        FuseBoxId("SUT1"),   FuseBoxId("CKSEL0"), FuseBoxId("CKSEL1"), FuseBoxId("CKSEL2"),
        FuseBoxId("CKSEL3"), FuseBoxId("BSIZ0"),  FuseBoxId("BSIZ1"),  FuseBoxId("BLB01"),
        FuseBoxId("BLB02"),  FuseBoxId("BLB11"),  FuseBoxId("BLB12"),  IDCANCEL,
    };
    // Each Tab goes from wherever focus is, so one wrong stop also throws off every later stop.
    for (int id : order) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), dialog.Control(id)) << id;
    }
}

TEST_F(FuseDialogTest, CloseEndsTheDialogWithoutARun) {
    // DoModal runs its own event loop and blocks, so the click is queued to fire once that loop is
    // running.
    QTimer::singleShot(0, &dialog, [this] { Click(dialog, IDCANCEL); });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_TRUE(fakes.processLauncher.requests.empty());
    EXPECT_TRUE(fakes.messageBox.asked.empty());
}

TEST_F(FuseDialogTest, ReadSetsTheBoxesFromThisRunsListingAndDeletesIt) {
    // A listing an earlier run left behind would check BLEV if it were parsed.
    WriteWholeFile("fuses.txt", " BLEV = 0\n");
    // Records, at the moment the programmer runs, whether the stale listing had already been
    // removed.
    bool oldListingGone = false;
    ListOnEachRun(kListing);
    // Keeps the appending hook so the wrapper can still write kListing after its check.
    const auto listing = fakes.processLauncher.onRun;
    fakes.processLauncher.onRun = [&](const ProcessRequest& request) {
        oldListingGone = ReadWholeFile("fuses.txt").isEmpty();
        listing(request);
    };

    Click(dialog, IDC_READ_FUSES);

    EXPECT_TRUE(oldListingGone);
    ASSERT_EQ(fakes.processLauncher.requests.size(), 1u);
    EXPECT_EQ(fakes.processLauncher.requests[0].commandLine, kReadLine);
    EXPECT_EQ(fakes.processLauncher.requests[0].window, ProcessWindow::Hidden);
    EXPECT_EQ(fakes.processLauncher.owners[0], &dialog) << "the console must not be blocked";
    EXPECT_EQ(Checked(), kListingChecked);
    EXPECT_EQ(dialog.ControlText(IDC_FUSE_BYTES), "lfuse 0xE1, hfuse 0x99, efuse 0xFD, lock 0xFF");
    // After a good parse the listing is deleted while xxstdout.txt stays.
    EXPECT_FALSE(QFileInfo::exists("fuses.txt"));
    EXPECT_TRUE(QFileInfo::exists("xxstdout.txt"));
    // "restore" appears only on reads whose run succeeded; failed runs log just begin and end, as
    // the next test checks.
    EXPECT_EQ(fakes.waitCursor.calls, QStringList({"begin", "restore", "end"}));
    EXPECT_TRUE(BoxTexts().isEmpty());
}

TEST_F(FuseDialogTest, AFailedRunShowsItsLineInABoxOfTheDialogAndChangesNoBox) {
    enum class Action { Read, Write };
    struct Case {
        const char* what;
        Action action;
        std::optional<std::uint32_t> exitCode;  // none: the programmer cannot start
        QString box;
    };
    const Case cases[] = {
        {"read, no programmer", Action::Read, std::nullopt, "cannot find file"},
        {"read, disconnected", Action::Read, 40, kDisconnected},
        {"read, a code without a line", Action::Read, 20,
         "ОШИБКА: программатор завершил работу с кодом 20."},
        {"write, no programmer", Action::Write, std::nullopt, "cannot find file"},
        {"write, not verified", Action::Write, 10,
         "ВНИМАНИЕ: Память не была стерта или верификация не прошла."},
        {"write, disconnected", Action::Write, 40, kDisconnected},
    };
    // Whatever the failed run left in the listing must not reach the boxes.
    ListOnEachRun(" BLEV = 1\n SUT = 0\n");
    // A fresh dialog per case means every case starts from the same two checked boxes. The
    // recorders are cleared per case, but launcher requests accumulate across cases.
    for (const Case& c : cases) {
        FuseDialog fuses(services, programmer);
        fuses.Create();
        Check(fuses, {"BLEV", "CKOPT"});
        fakes.messageBox.shown.clear();
        fakes.waitCursor.calls.clear();
        if (c.exitCode) {
            // Queues one outcome for the next run. Anything still queued afterwards would mean a
            // second run, which the last expectation rules out.
            fakes.processLauncher.Exit(*c.exitCode);
        } else {
            fakes.processLauncher.FailToStart();
        }
        // A write must get past its question to reach the run; reads never ask.
        fakes.messageBox.AnswerYes();
        // Removes the listing left by the previous case so its bits cannot leak into this one.
        QFile::remove("fuses.txt");

        Click(fuses, c.action == Action::Read ? IDC_READ_FUSES : IDC_WRITE_FUSES);

        // Exactly one box: the run's failure text, with no parse error after it.
        EXPECT_EQ(BoxTexts(), QStringList({c.box})) << c.what;
        ASSERT_EQ(fakes.messageBox.shown.size(), 1u) << c.what;
        EXPECT_EQ(fakes.messageBox.shown[0].owner, &fuses) << c.what;
        EXPECT_EQ(fakes.messageBox.shown[0].caption, QCoreApplication::applicationName());
        EXPECT_EQ(Checked(fuses), QStringList({"BLEV", "CKOPT"})) << c.what;
        // No "restore", unlike a read whose run succeeded.
        EXPECT_EQ(fakes.waitCursor.calls, QStringList({"begin", "end"})) << c.what;
        EXPECT_TRUE(fakes.processLauncher.outcomes.empty()) << c.what << ": one run only";
    }
}

TEST_F(FuseDialogTest, AListingThatCannotBeOpenedIsReportedAndChangesNoBox) {
    Check(dialog, {"EESV"});
    // The run itself succeeds; the hook just deletes the file it would have written.
    fakes.processLauncher.onRun = [](const ProcessRequest&) { QFile::remove("fuses.txt"); };
    Click(dialog, IDC_READ_FUSES);  // the run succeeds but leaves no listing

    EXPECT_EQ(BoxTexts(), QStringList({"Файл fuses.txt со списком fuse-битов не открывается. "
                                       "Флажки не изменены."}));
    EXPECT_EQ(Checked(), QStringList({"EESV"}));
    // "restore" is still logged because the run succeeded; only the listing is missing.
    EXPECT_EQ(fakes.waitCursor.calls, QStringList({"begin", "restore", "end"}));
}

TEST_F(FuseDialogTest, AShortLineAbandonsTheReadKeepingTheFileAndEveryBit) {
    // The second line names SUT but stops before its value column.
    ListOnEachRun(" BLEV = 0\n SUT\n");
    Click(dialog, IDC_READ_FUSES);

    EXPECT_EQ(BoxTexts(), QStringList({"Недопустимый аргумент: строка 2 файла fuses.txt "
                                       "кончается раньше значения SUT. Флажки не изменены."}));
    // The file is kept as written.
    EXPECT_EQ(ReadWholeFile("fuses.txt"), " BLEV = 0\n SUT\n");
    EXPECT_TRUE(Checked().isEmpty());
    EXPECT_EQ(fakes.waitCursor.calls, QStringList({"begin", "restore", "end"}));

    // The first line's BLEV was never taken; the next whole listing is.
    ListOnEachRun(QByteArray(kListing).replace("SUT = 2", "SUT = 0"));
    Click(dialog, IDC_READ_FUSES);
    QStringList expected = kListingChecked;
    expected.insert(expected.indexOf("SUT0") + 1, "SUT1");
    EXPECT_EQ(Checked(), expected);
}

// A programmer that could not print its whole listing (a full disk) leaves some fields out:
// boxes set from it would show bits the controller does not have, and a write would program them.
TEST_F(FuseDialogTest, AListingWithoutEveryFieldIsNoReadAndChangesNoBox) {
    // missing is the first absent field in listing order. Cutting before BLB0 loses BLB0, BLB1,
    // BSIZ and CKSEL, yet only BLB0 is named.
    const struct {
        const char* what;
        QByteArray listing;
        QString missing;
    } cases[] = {
        {"empty", "", "BLEV"},
        {"cut after SUT", kListing.left(kListing.indexOf(" BLB0")), "BLB0"},
        {"CKSEL missing", kListing.left(kListing.indexOf(" CKSEL")), "CKSEL"},
    };
    Check(dialog, {"EESV", "BSIZ1"});
    for (const auto& c : cases) {
        fakes.messageBox.shown.clear();
        // Each case replaces the hook. The read removes the previous case's fuses.txt first, so
        // only this listing is parsed.
        ListOnEachRun(c.listing);

        Click(dialog, IDC_READ_FUSES);

        EXPECT_EQ(BoxTexts(),
                  QStringList({"Недопустимый аргумент: в файле fuses.txt нет значения " +
                               c.missing + ". Флажки не изменены."}))
            << c.what;
        EXPECT_EQ(Checked(), QStringList({"EESV", "BSIZ1"})) << c.what;
        EXPECT_EQ(ReadWholeFile("fuses.txt"), c.listing) << c.what << ": kept for a look";
    }
}

TEST_F(FuseDialogTest, AnOldListingThatCannotBeRemovedStopsTheReadBeforeItRuns) {
    // A non-empty directory named fuses.txt cannot be deleted like a file, so removing the stale
    // listing fails.
    ASSERT_TRUE(QDir().mkpath("fuses.txt/kept"));
    Click(dialog, IDC_READ_FUSES);

    EXPECT_TRUE(fakes.processLauncher.requests.empty());
    EXPECT_EQ(BoxTexts(), QStringList({"Старый файл fuses.txt не удаётся удалить, поэтому "
                                       "fuse-биты не считаны."}));
    // Without a run there is no "restore".
    EXPECT_EQ(fakes.waitCursor.calls, QStringList({"begin", "end"}));
}

// The command interpreter could not create the listing there and would end with a code of its
// own, as if the programmer had failed; the user is told which directory to fix instead.
TEST_F(FuseDialogTest, AReadInADirectoryThatCannotBeWrittenSaysWhichOneAndRunsNothing) {
    const QString dir = scratch.File("только чтение");
    const MountedTmpfs readOnly(dir, "ro");  // root writes through permissions
    // Falls back to owner read and execute permissions when no read-only tmpfs could be mounted.
    if (!readOnly.Mounted()) QFile::setPermissions(dir, QFile::ReadOwner | QFile::ExeOwner);
    // Proves the directory really refuses writes. If the probe file opens, neither way worked and
    // the test is skipped rather than failing.
    if (QFile probe(dir + "/probe"); probe.open(QIODevice::WriteOnly))
        GTEST_SKIP() << "no directory here refuses writes: " << readOnly.Error().toStdString();
    ASSERT_TRUE(QDir::setCurrent(dir));
    Check(dialog, {"EESV"});

    Click(dialog, IDC_READ_FUSES);

    // Restored before any assertion, so an ASSERT returning early cannot leave the process in the
    // read-only directory.
    QDir::setCurrent(scratch.Path());
    EXPECT_TRUE(fakes.processLauncher.requests.empty());
    // The journal cannot be written there either; that comes after, in a box of its own.
    ASSERT_EQ(BoxTexts().size(), 2);
    EXPECT_EQ(BoxTexts()[0], "Каталог \"" + dir +
                                 "\" недоступен для записи: в нём нельзя создать файл "
                                 "fuses.txt, поэтому fuse-биты не считаны.");
    EXPECT_TRUE(BoxTexts()[1].startsWith("Журнал операций \"journal.csv\" не записан"));
    EXPECT_EQ(Checked(), QStringList({"EESV"}));
    EXPECT_EQ(fakes.waitCursor.calls, QStringList({"begin", "end"}));
}

TEST_F(FuseDialogTest, WriteAsksFirstThenWritesWhatTheBoxesMeanAndChecksThem) {
    // Reading first means the write's question carries no unread warning.
    ListOnEachRun(kListing);
    Click(dialog, IDC_READ_FUSES);
    // Unchecking BSIZ0 makes BSIZ 01 = 1. Unchecking CKSEL1 leaves CKSEL2 and CKSEL3 checked, so
    // CKSEL is 0011 = 3. Both values appear on the write line.
    SetFuseBox(dialog, "BSIZ0", false);
    SetFuseBox(dialog, "CKSEL1", false);
    // SPIEN is no field: its checked box stays off the line.
    fakes.processLauncher.requests.clear();
    fakes.processLauncher.owners.clear();
    fakes.waitCursor.calls.clear();
    // The read-back listing carries the written values, so the comparison finds no difference.
    ListOnEachRun(
        QByteArray(kListing).replace("BSIZ = 0", "BSIZ = 1").replace("CKSEL = 1", "CKSEL = 3"));
    fakes.messageBox.AnswerYes();

    Click(dialog, IDC_WRITE_FUSES);

    ASSERT_EQ(fakes.messageBox.asked.size(), 1u);
    EXPECT_EQ(fakes.messageBox.asked[0].text, kEraseQuestion) << "the boxes were read";
    EXPECT_EQ(fakes.messageBox.asked[0].owner, &dialog);
    EXPECT_EQ(fakes.messageBox.asked[0].caption, QCoreApplication::applicationName());
    ASSERT_EQ(fakes.processLauncher.requests.size(), 2u) << "the write, then its check";
    EXPECT_EQ(fakes.processLauncher.requests[0].commandLine,
              "avreal32.exe +mega128 -ab -o6000 -e -w -v -! -p1 -fblev=1,eesv=1,wdton=1,boden=1,"
              "m103c=0,ocden=1,jtagen=0,ckopt=1,brst=1,sut=2,blb0=3,blb1=3,bsiz=1,cksel=3");
    // The write runs in a shown window, while the read-back uses the hidden read line.
    EXPECT_EQ(fakes.processLauncher.requests[0].window, ProcessWindow::Shown);
    EXPECT_EQ(fakes.processLauncher.owners[0], &dialog);
    EXPECT_EQ(fakes.processLauncher.requests[1].commandLine, kReadLine);
    // Boxes now follow the read-back: BSIZ = 1 checks only BSIZ1, and CKSEL = 3 checks CKSEL2 and
    // CKSEL3.
    EXPECT_EQ(Checked(), QStringList({"M103C", "JTAGEN", "BSIZ1", "CKSEL2", "CKSEL3", "SUT0"}));
    EXPECT_TRUE(QFileInfo::exists("xxstdout.txt"));
    // The write logs begin and end; the read-back then logs begin, restore and end like a plain
    // read.
    EXPECT_EQ(fakes.waitCursor.calls, QStringList({"begin", "end", "begin", "restore", "end"}));
    EXPECT_EQ(BoxTexts(), QStringList({"Fuse-биты записаны и проверены: прибор хранит то, что "
                                       "записано."}));
}

// Boxes never read from the controller are no picture of it: the question says what a write of
// them means.
TEST_F(FuseDialogTest, AWriteBeforeAnyReadSaysTheBoxesWereNotRead) {
    Check(dialog, {"EESV"});
    Click(dialog, IDC_WRITE_FUSES);  // answered "Нет"

    ASSERT_EQ(fakes.messageBox.asked.size(), 1u);
    EXPECT_EQ(fakes.messageBox.asked[0].text,
              "Флажки не считаны с прибора (кнопка «Считать»): каждый бит без галочки будет "
              "записан как незапрограммированный (1). " +
                  kEraseQuestion);

    // Code 40 fails the read, so the boxes still count as unread for the next write.
    fakes.processLauncher.Exit(40);  // a failed read is no read
    Click(dialog, IDC_READ_FUSES);
    // No answer is queued, so this write is answered No as well and runs nothing.
    Click(dialog, IDC_WRITE_FUSES);
    ASSERT_EQ(fakes.messageBox.asked.size(), 2u);
    EXPECT_TRUE(fakes.messageBox.asked[1].text.startsWith("Флажки не считаны с прибора"));
}

// The check reads the bits back: what differs is named, and a check that cannot read says the
// write stands unchecked.
TEST_F(FuseDialogTest, AWriteWhoseBitsDoNotReadBackSaysWhatDiffersOrThatItWasNotChecked) {
    Check(dialog, {"EESV", "BSIZ1"});
    ListOnEachRun(kListing);
    fakes.messageBox.AnswerYes();
    // Written values come from boxes {EESV, BSIZ1}. For example, SUT has both boxes clear (3)
    // against the device's 2, and CKSEL is F against 1.
    Click(dialog, IDC_WRITE_FUSES);
    // Differing fields come in the same order the options string names them, and CKSEL is shown in
    // hex.
    EXPECT_EQ(BoxTexts(), QStringList({"Прибор хранит не то, что записано:\n"
                                       "EESV: записано 0, в приборе 1\n"
                                       "M103C: записано 1, в приборе 0\n"
                                       "JTAGEN: записано 1, в приборе 0\n"
                                       "SUT: записано 3, в приборе 2\n"
                                       "BSIZ: записано 1, в приборе 0\n"
                                       "CKSEL: записано F, в приборе 1"}));
    EXPECT_EQ(Checked(), QStringList({"EESV", "BSIZ1"})) << "the user's choice stays shown";

    fakes.messageBox.shown.clear();
    // Two outcomes are queued in order: the write exits 0, then the read-back exits 40.
    fakes.processLauncher.Exit(0);
    fakes.processLauncher.Exit(40);
    fakes.messageBox.AnswerYes();
    Click(dialog, IDC_WRITE_FUSES);
    // The read-back's own failure box comes first, then the note that the write is unchecked.
    EXPECT_EQ(BoxTexts(), QStringList({kDisconnected,
                                       "Fuse-биты записаны, но не проверены: "
                                       "считать их с прибора не удалось."}));
}

TEST_F(FuseDialogTest, WriteAnsweredNoRunsNothing) {
    Check(dialog, {"EESV"});
    Click(dialog, IDC_WRITE_FUSES);  // no answer queued: the default, "Нет"

    EXPECT_EQ(fakes.messageBox.asked.size(), 1u);
    EXPECT_TRUE(fakes.processLauncher.requests.empty());
    // Absent because nothing ran; after a read it does exist.
    EXPECT_FALSE(QFileInfo::exists("xxstdout.txt"));
    EXPECT_TRUE(fakes.waitCursor.calls.isEmpty());
    EXPECT_EQ(Checked(), QStringList({"EESV"}));
}

}  // namespace
