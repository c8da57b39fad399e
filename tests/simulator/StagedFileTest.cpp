#include <QDir>
#include <QFileInfo>
#include <list>

#include "SimulatorFixture.h"
#include "programmer-contract/StagedFile.h"

namespace {

// A set of files is replaced whole or not at all: when a later one cannot be put in place,
// the earlier ones get their previous content back, and no staged or kept file is left.
TEST_F(SimulatorTest, AFileOfASetThatCannotBeCommittedUndoesTheOthers) {
    WriteText(Path("a.hex"), "earlier a");
    {
        std::list<StagedFile> files;
        files.emplace_back().Stage(Path("a.hex"), "new a");
        files.emplace_back().Stage(Path("new.hex"), "new file");
        files.emplace_back().Stage(Path("a.hex"), "newer a");
        files.emplace_back().Stage(Path("b.hex"), "new b");
        ASSERT_TRUE(QDir().mkpath(QString::fromStdString(Path("b.hex/taken"))));

        EXPECT_THROW(CommitAll(files), FileError);
    }
    EXPECT_EQ(ReadText(Path("a.hex")), "earlier a");
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(Path("new.hex"))));
    EXPECT_EQ(QDir(QString::fromStdString(Path(""))).entryList(QDir::Files), QStringList{"a.hex"});
}

}  // namespace
