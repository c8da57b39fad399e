/*
 * Exercises JournalWindow over a CSV journal in a scratch directory. Rows are written with
 * AppendJournalRow or as raw bytes, Open builds the window, and its RowsShown, Cell, CountText and
 * FaultText are checked. The window receives the fakes' message box and a folder opener that
 * records each path and returns the fixture's opens flag, so both outcomes of opening the folder
 * can be driven.
 */
#include <gtest/gtest.h>

#include <QPushButton>
#include <QTableView>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

#include "FakeServices.h"
#include "ScratchDir.h"
#include "journal/CsvRecords.h"
#include "journal/JournalFile.h"
#include "shell/JournalWindow.h"

namespace {

// The messages hold a comma, double quotes and a pipe, and the file name has non-ASCII letters, so
// reading them back checks CSV quoting.
JournalRow Row(const QString& started, const QString& operation, const QString& result) {
    JournalRow row;
    row.startedUtc = started;
    row.endedUtc = started;
    row.operation = operation;
    row.programmer = "usbasp usb";
    row.programFile = "/bench/котёл.hex";
    row.result = result;
    row.messages = "строка, с \"кавычками\" | вторая";
    return row;
}

class JournalWindowTest : public ::testing::Test {
protected:
    JournalWindow& Open() {
        // Open replaces any earlier window, so each call reads the file afresh.
        window = std::make_unique<JournalWindow>(path, fakes.messageBox, [this](const QString& f) {
            opened << f;
            return opens;
        });
        return *window;
    }
    void Write(const QByteArray& text) { WriteWholeFile(path, text); }

    ScratchDir scratch;
    const QString path = scratch.File("journal.csv");
    FakeServices fakes;
    QStringList opened;
    bool opens = true;
    std::unique_ptr<JournalWindow> window;
};

TEST_F(JournalWindowTest, ShowsEveryColumnNewestFirstFiltersAndCounts) {
    // A false return from AppendJournalRow means the append succeeded. The rows are written oldest
    // first, so the window's newest-first order puts March at row 0 and January at row 2.
    for (const JournalRow& row : {Row("2026-01-10T08:00:00Z", "read-settings", "ok"),
                                  Row("2026-02-11T09:00:00Z", "update", "failed"),
                                  Row("2026-03-12T10:00:00Z", "update", "ok")})
        ASSERT_FALSE(AppendJournalRow(path, row));
    JournalWindow& shown = Open();

    EXPECT_EQ(shown.RowsShown(), 3);
    EXPECT_EQ(shown.Cell(0, 0), "2026-03-12T10:00:00Z");
    EXPECT_EQ(shown.Cell(2, 2), "read-settings");
    EXPECT_EQ(shown.Cell(0, 3), "usbasp usb");
    // Column 12 holds the messages, which come back unchanged after quoting.
    EXPECT_EQ(shown.Cell(0, 12), "строка, с \"кавычками\" | вторая");
    EXPECT_EQ(shown.CountText(), "Показано строк: 3 из 3");
    EXPECT_TRUE(shown.FaultText().isEmpty());

    // The filter matches any column, in any case.
    shown.SetFilter("FAILED");
    // "FAILED" matches only the February row's lowercase "failed".
    ASSERT_EQ(shown.RowsShown(), 1);
    EXPECT_EQ(shown.Cell(0, 0), "2026-02-11T09:00:00Z");
    EXPECT_EQ(shown.CountText(), "Показано строк: 1 из 3");
    shown.SetFilter("");

    // A click on the operation column's header sorts by it.
    auto* table = shown.findChild<QTableView*>();
    // Ascending by operation puts "read-settings" before both "update" rows.
    table->sortByColumn(2, Qt::AscendingOrder);
    EXPECT_EQ(shown.Cell(0, 2), "read-settings");
}

TEST_F(JournalWindowTest, ADamagedJournalShowsWhatCouldBeReadAndWhereItStopped) {
    const QByteArray header = FormatCsvRecord(JournalColumns());
    const QByteArray good = FormatCsvRecord(Row("2026-01-10T08:00:00Z", "update", "ok").Fields());
    struct Case {
        const char* name;
        QByteArray text;
        int rows;
        QString fault;  // the part of the fault text that names the line
    } cases[] = {
        {"missing", {}, 0, {}},
        {"good", header + good, 1, {}},
        {"foreign", "имя,телефон\r\n", 0, "начиная со строки 1"},
        {"cut short", header + good + good + "2026,\"update", 2, "начиная со строки 4"},
        {"stray quote", header + good + "a\"b\r\n" + good, 1, "начиная со строки 3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removing the file first ensures the "missing" case really has none.
        QFile::remove(path);
        // The missing case's text is a null QByteArray, so no file is written at all, as opposed
        // to an empty one.
        if (!c.text.isNull()) Write(c.text);
        JournalWindow& shown = Open();
        EXPECT_EQ(shown.RowsShown(), c.rows);
        if (c.fault.isEmpty())
            EXPECT_TRUE(shown.FaultText().isEmpty()) << shown.FaultText().toStdString();
        else
            EXPECT_TRUE(shown.FaultText().contains(c.fault)) << shown.FaultText().toStdString();
    }
}

TEST_F(JournalWindowTest, ReadsTheJournalAgainWhenItGrows) {
    JournalWindow& shown = Open();
    ASSERT_EQ(shown.RowsShown(), 0);
    ASSERT_FALSE(AppendJournalRow(path, Row("2026-01-10T08:00:00Z", "update", "ok")));
    // QTRY_COMPARE_WITH_TIMEOUT keeps the event loop running for up to five seconds, so the window
    // can notice that the file grew and read it again.
    QTRY_COMPARE_WITH_TIMEOUT(shown.RowsShown(), 1, 5000);
    ASSERT_FALSE(AppendJournalRow(path, Row("2026-01-11T08:00:00Z", "fuse-read", "ok")));
    QTRY_COMPARE_WITH_TIMEOUT(shown.RowsShown(), 2, 5000);
    // The January 11 row is newer, so it sits on top.
    EXPECT_EQ(shown.Cell(0, 2), "fuse-read");
}

TEST_F(JournalWindowTest, OpenFolderShowsTheJournalsFolderOrSaysItCannot) {
    JournalWindow& shown = Open();
    auto* button = shown.findChild<QPushButton*>();
    ASSERT_EQ(button->text(), "Открыть папку");
    button->click();
    // The opener gets the journal's folder, the scratch directory, not the file itself.
    EXPECT_EQ(opened, QStringList{scratch.Path()});
    EXPECT_TRUE(fakes.messageBox.shown.empty());

    opens = false;
    // When the opener reports failure, a message box names the folder.
    button->click();
    ASSERT_EQ(fakes.messageBox.shown.size(), 1u);
    EXPECT_TRUE(fakes.messageBox.shown[0].text.contains(scratch.Path()));
}

}  // namespace
