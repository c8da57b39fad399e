/*
 * Checks the lifetime of ProgrammerOutputFile. Constructing it opens xxstdout.txt in the scratch
 * directory, emptying what an earlier run left there, and destroying it closes the descriptor.
 * When a directory already holds that name, IsOpen reports false.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "ScratchDir.h"
#include "programmer/ProgrammerOutputFile.h"

namespace {

// Counts this process's open descriptors, so a file left open shows as one extra entry.
qsizetype OpenDescriptors() { return QDir("/proc/self/fd").entryList(QDir::Files).size(); }

TEST(ProgrammerOutputFile, EmptiesTheFileAndClosesItWhenTheOperationEnds) {
    ScratchDir scratch;
    WriteWholeFile(scratch.File("xxstdout.txt"), "left over from an earlier run");
    const qsizetype before = OpenDescriptors();
    {
        ProgrammerOutputFile output;
        EXPECT_TRUE(output.IsOpen());
        // Exactly one more descriptor while the object lives; back to the earlier count once it is
        // gone.
        EXPECT_EQ(OpenDescriptors(), before + 1);
    }
    EXPECT_EQ(OpenDescriptors(), before);
    EXPECT_TRUE(QFile::exists(scratch.File("xxstdout.txt")));
    EXPECT_EQ(ReadWholeFile(scratch.File("xxstdout.txt")), QByteArray());
}

TEST(ProgrammerOutputFile, TellsWhenTheFileCannotBeCreated) {
    ScratchDir scratch;
    ASSERT_TRUE(QDir(scratch.Path()).mkdir("xxstdout.txt"));
    ProgrammerOutputFile output;
    EXPECT_FALSE(output.IsOpen());
}

}  // namespace
