#include <gtest/gtest.h>

#include "FakeServices.h"
#include "MessageLines.h"
#include "SamplePrograms.h"
#include "SimulatedController.h"
#include "shell/MainDialog.h"

namespace {

// A factory-new controller (1 MHz RC oscillator) behind an STK500 whose SCK avrdude sets: a
// 'bitclock' in avreal.conf that is too fast for it is the only clock tried, and the update
// stops at its first run with the connection line, the controller untouched.
TEST(NewControllerEndToEnd, ABitclockTooFastForItStopsTheUpdateAtTheFirstRun) {
    SimulatedWorkplace place(ProgrammerKind::AvrdudeBridgeStk500v2);
    QByteArray conf = ReadWholeFile(place.workDir + "/avreal.conf");
    conf += "bitclock = 1\n";  // 1 us: 460.8 kHz on an STK500, above a quarter of 1 MHz
    WriteWholeFile(place.workDir + "/avreal.conf", conf);
    const QString statusBefore = place.controller.Status();
    const QString programPath = place.workDir + "/прошивка.hex";
    WriteWholeFile(programPath, QByteArray::fromStdString(MakeSamplePrograms().at(0).hexText));

    MainDialog dialog{place.services};
    dialog.Create();
    dialog.m_programFile = programPath;
    dialog.UpdateData(false);
    place.fakes.fileDialog.Choose(place.workDir + "/настройки.eep");
    dialog.UpdateDevice();

    const QStringList messages = MessageLines(dialog.m_messageList);
    ASSERT_FALSE(messages.isEmpty());
    EXPECT_EQ(messages.back(), "ОШИБКА: Невозможно подключиться к программатору/контроллеру.")
        << messages.join('\n').toStdString();
    EXPECT_EQ(place.controller.Status(), statusBefore);
    EXPECT_EQ(statusBefore, "signature 1E 97 02\nlfuse 0xE1\nhfuse 0x99\nefuse 0xFD\nlock 0xFF\n");
}

}  // namespace
