/*
 * Runs a whole device update through a DeviceSession alone, with no dialog, on fake services. The
 * fixture puts the programmer in a fixed directory, and a launcher hook fakes the settings read by
 * writing an image to the file that run names. The test checks three things: the chosen backup
 * reaches the file fields, the five runs log their stamped lines in order, and no message box
 * appears.
 */
#include <gtest/gtest.h>

#include "FakeServices.h"
#include "RecordingSink.h"
#include "RequestedRun.h"
#include "ScratchDir.h"
#include "operations/DeviceSession.h"

namespace {

// File fields with nothing behind them but two strings.
class PlainFields : public FileFields {
public:
    QString ProgramFile() const override { return program; }
    QString SettingsFile() const override { return settings; }
    void SetProgramFile(const QString& path) override { program = path; }
    // The session records the chosen backup through SetSettingsFile, and the test reads it back
    // from the plain string afterwards.
    void SetSettingsFile(const QString& path) override { settings = path; }
    QString program;
    QString settings;
};

// A session with no window anywhere: scripted services, a programmer in a fixed directory.
class DeviceSessionTest : public ::testing::Test {
protected:
    DeviceSessionTest() {
        session.Programmer().SetLocation("/opt/qor", "avreal32.exe");
        // The fake clock moves one second per step, which gives the consecutive stamps 10:15:30 to
        // 10:15:34 expected below.
        fakes.clock.step = 1;
        // A settings read, as the programmer's grammar reads the run, leaves settings behind.
        fakes.processLauncher.onRun = [](const ProcessRequest& request) {
            const ProgrammerRequest asked = RequestedRun(request);
            // The image written is not blank, so the update goes on past the settings read without
            // asking about a blank backup.
            if (asked.read && asked.eepromFile)
                WriteWholeFile(QString::fromStdString(*asked.eepromFile),
                               ":0400000001020304F2\r\n:00000001FF\r\n");
        };
    }

    ScratchDir scratch;
    FakeServices fakes;
    RecordingSink sink;
    DeviceSession session{
        SessionUser{sink, fakes.messageBox, fakes.fileDialog, fakes.waitCursor, nullptr},
        DeviceProgrammer(fakes.processLauncher, nullptr), fakes.clock, fakes.sleep, fakes.profile};
};

}  // namespace

TEST_F(DeviceSessionTest, AnUpdateRunsWithoutAWindow) {
    PlainFields fields;
    // Cyrillic file names check that non-ASCII paths pass unchanged into the quoted command line.
    fields.program = scratch.File("котёл.hex");
    WriteWholeFile(fields.program, ":00000001FF\r\n");
    const QString backup = scratch.File("настройки.eep");
    fakes.fileDialog.Choose(backup);

    session.UpdateDevice(fields);

    EXPECT_EQ(fields.settings, backup);
    EXPECT_EQ(sink.lines,
              QStringList({"10:15:30 Настройки прибора сохранены в файле \"" + backup + '"',
                           "10:15:31 Fuse-биты успешно запрограммированы.",
                           "10:15:32 Программа успешно запрограммирована.",
                           "10:15:33 Bootlock-биты успешно запрограммированы.",
                           "10:15:34 Настройки успешно запрограммированы. Обновление программы "
                           "прибора успешно завершено."}));
    ASSERT_EQ(fakes.processLauncher.requests.size(), 5u);
    // Request 2 is the third run, the flash write, and it must name the program file.
    EXPECT_EQ(
        fakes.processLauncher.requests[2].commandLine,
        "\"/opt/qor/avreal32.exe\" +mega128 -ab -o6000 -w -v -p1 -c\"" + fields.program + '"');
    // The update pauses three times, 50 each, over its five runs.
    EXPECT_EQ(fakes.sleep.pauses, std::vector<int>({50, 50, 50}));
    EXPECT_TRUE(fakes.messageBox.shown.empty());
}
