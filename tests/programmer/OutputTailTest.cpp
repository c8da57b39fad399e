#include <gtest/gtest.h>

#include <QStringList>
#include <algorithm>

#include "programmer/OutputTail.h"

namespace {

constexpr qsizetype kLines = OutputTail::kMaxLines;
constexpr qsizetype kLength = OutputTail::kMaxLineLength;

TEST(OutputTail, KeepsTheLastLinesOfAnEndlessListing) {
    OutputTail tail;
    qsizetype largest = 0;
    for (int n = 0; n < 10 * kLines; ++n) {
        tail.Append(QStringLiteral("ОШИБКА %1\n").arg(n));
        largest = std::max(largest, tail.Size());
    }
    tail.Append(u"partial");
    EXPECT_LE(largest, 2 * kLines * 16) << "held before anything is taken";

    const QStringList lines = tail.Take().split('\n');
    ASSERT_EQ(lines.size(), kLines + 1);
    EXPECT_EQ(lines.first(), QStringLiteral("ОШИБКА %1").arg(9 * kLines));
    EXPECT_EQ(lines[kLines - 1], QStringLiteral("ОШИБКА %1").arg(10 * kLines - 1));
    EXPECT_EQ(lines.last(), "partial");
    EXPECT_EQ(tail.Size(), 0);
}

// The cut holds across batches: what one Take gave of a line counts against the rest of it.
TEST(OutputTail, CutsALongLineOnceAcrossBatchesAndStartsTheNextWhole) {
    OutputTail tail;
    const QString chunk(kLength / 3 + 7, 'x');
    QString shown;
    for (int i = 0; i < 2000; ++i) {  // megabytes without a line feed
        tail.Append(chunk);
        EXPECT_LE(tail.Size(), kLength + 1);
        if (i % 2) shown += tail.Take();
    }
    tail.Append(u"y\nnext line\n");
    shown += tail.Take();
    EXPECT_EQ(shown, QString(kLength, 'x') + u'…' + "\nnext line\n");
}

// Long lines without end: what is held stays bounded, and what is handed over at once is small
// enough to lay out without stalling the window.
TEST(OutputTail, HeldTextAndBatchesStayBoundedUnderLongLinesWithoutEnd) {
    OutputTail tail;
    const QString line = QString(3 * kLength, 'z') + '\n';
    qsizetype largest = 0;
    for (int i = 0; i < 4 * kLines; ++i) {
        tail.Append(line);
        largest = std::max(largest, tail.Size());
    }
    EXPECT_LE(largest, 2 * kLines * (kLength + 2));
    const QString batch = tail.Take();
    EXPECT_LE(batch.size(), OutputTail::kMaxBatch);
    EXPECT_TRUE(batch.startsWith('\n')) << "a line begun in an earlier batch ends";
    EXPECT_TRUE(batch.endsWith(QString(kLength, 'z') + u'…' + '\n'));
}

}  // namespace
