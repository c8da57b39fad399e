/*
 * Checks the CSV journal. AppendJournalRow adds a JournalRow to a file, putting the 13-column
 * header first when the file is new; it returns a problem text on failure and an empty optional on
 * success. ReadJournal and ParseJournal read rows back until the first bad line. The tests cover
 * message text needing quotes, refusal to append to a file that is not an intact journal, two
 * processes appending at once, a disk filling mid-row, and damaged files.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QFile>

#include "MountedTmpfs.h"
#include "ScratchDir.h"
#include "journal/CsvRecords.h"
#include "journal/JournalFile.h"

namespace {

// Fixed timestamps, programmer and result; the program and settings fields stay empty, and callers
// vary only operation and messages.
JournalRow Row(const QString& operation, const QString& messages = {}) {
    JournalRow row;
    row.startedUtc = "2026-12-12T10:15:30Z";
    row.endedUtc = "2026-12-12T10:15:31Z";
    row.operation = operation;
    row.programmer = "simulator";
    row.result = "ok";
    row.messages = messages;
    return row;
}

const QByteArray kHeader =
    "started_utc,ended_utc,operation,programmer,program_file,program_sha256,program_version,"
    "program_date,plant,settings_file,settings_sha256,result,messages\r\n";

TEST(JournalFile, TheFirstRowBringsTheHeaderAndLaterRowsFollowIt) {
    ScratchDir scratch;
    const QString path = scratch.File("journal.csv");
    // An empty optional means the row was written; the comma and quotes in the message force CSV
    // quoting.
    EXPECT_FALSE(AppendJournalRow(path, Row("update", "10:15:30 Сохранено, \"файл\"")));
    EXPECT_FALSE(AppendJournalRow(path, Row("fuse-read")));

    const QByteArray text = ReadWholeFile(path);
    EXPECT_TRUE(text.startsWith(kHeader));
    // The second row has empty messages, so the file ends with the result, an empty last field and
    // CrLf.
    EXPECT_TRUE(text.endsWith(",ok,\r\n"));
    const JournalContents read = ReadJournal(path);
    ASSERT_FALSE(read.faultLine) << read.fault.toStdString();
    ASSERT_EQ(read.rows.size(), 2u);
    EXPECT_EQ(read.rows[0].messages, "10:15:30 Сохранено, \"файл\"");
    EXPECT_EQ(read.rows[1].operation, "fuse-read");
}

// Another program's file, or a journal whose last line was cut off, is never touched.
TEST(JournalFile, AFileThatIsNoJournalIsLeftAsItWas) {
    ScratchDir scratch;
    const QString path = scratch.File("journal.csv");
    // For each case the problem text must name the path, and the file's bytes must stay identical.
    const QByteArray foreign[] = {"name,phone\r\nИван,123\r\n", kHeader + "2026-12-12T10:15:30Z,",
                                  "x"};
    for (const QByteArray& content : foreign) {
        WriteWholeFile(path, content);
        const std::optional<QString> problem = AppendJournalRow(path, Row("update"));
        ASSERT_TRUE(problem);
        EXPECT_TRUE(problem->contains(path));
        EXPECT_EQ(ReadWholeFile(path), content);
    }
}

// Each process appends its rows while the other does; every row must come out whole.
TEST(JournalFile, TwoProcessesAppendingAtOnceMixNoRows) {
    ScratchDir scratch;
    const QString path = scratch.File("journal.csv");
    constexpr int kRowsEach = 150;
    // Long rows, so a row that is not written in one piece would show.
    const QString filler(3000, QChar(u'ж'));
    // Each child appends 150 rows and leaves through _exit, so it skips the gtest teardown and
    // stdio flushing inherited from the parent. Any failed append shows up as exit status 1.
    pid_t children[2];
    for (int child = 0; child < 2; ++child) {
        children[child] = ::fork();
        ASSERT_GE(children[child], 0);
        if (children[child] == 0) {
            for (int i = 0; i < kRowsEach; ++i)
                if (AppendJournalRow(path, Row(QString("p%1").arg(child),
                                               QString("%1 ").arg(i) + filler)))
                    ::_exit(1);
            ::_exit(0);
        }
    }
    for (const pid_t child : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }

    const JournalContents read = ReadJournal(path);
    ASSERT_FALSE(read.faultLine) << read.fault.toStdString();
    ASSERT_EQ(read.rows.size(), 2u * kRowsEach);
    // Rows of the two children may interleave, but each child's rows must appear in its own order,
    // whole, with the numbered filler exactly intact.
    int next[2] = {0, 0};
    for (const JournalRow& row : read.rows) {
        const int child = row.operation == "p1" ? 1 : 0;
        EXPECT_EQ(row.messages, QString("%1 ").arg(next[child]++) + filler);
    }
    EXPECT_EQ(next[0], kRowsEach);
    EXPECT_EQ(next[1], kRowsEach);
}

// A disk that fills up half-way through a row: the part written is taken back.
TEST(JournalFile, ARowThatDoesNotFitLeavesTheJournalAsItWas) {
    ScratchDir scratch;
    // On an 8 KiB tmpfs, the header plus a row with 7000 bytes of messages fits, and a further
    // 3000 bytes cannot. The test is skipped where mounting fails.
    const MountedTmpfs disk(scratch.File("disk"), "size=8k");
    if (!disk.Mounted()) GTEST_SKIP() << disk.Error().toStdString();
    const QString path = scratch.File("disk/journal.csv");
    ASSERT_FALSE(AppendJournalRow(path, Row("update", QString(7000, 'a'))));
    const QByteArray before = ReadWholeFile(path);

    const std::optional<QString> problem = AppendJournalRow(path, Row("update", QString(3000, 'b')));
    ASSERT_TRUE(problem);
    EXPECT_EQ(ReadWholeFile(path), before);
}

TEST(JournalFile, ADamagedJournalReadsUpToItsFirstBadLine) {
    const QByteArray good = FormatCsvRecord(Row("update").Fields());
    struct Case {
        const char* name;
        QByteArray text;
        std::size_t rows;
        std::optional<int> faultLine;
    } cases[] = {
        {"empty", "", 0, std::nullopt},
        {"good", kHeader + good + good, 2, std::nullopt},
        {"another header", "a,b\r\n" + good, 0, 1},
        {"a row short of columns", kHeader + good + "x,y\r\n" + good, 1, 3},
        {"a row cut inside its quotes", kHeader + good + good + "a,b,\"cut", 2, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const JournalContents read = ParseJournal(c.text);
        EXPECT_EQ(read.rows.size(), c.rows);
        EXPECT_EQ(read.faultLine, c.faultLine);
    }
}

}  // namespace
