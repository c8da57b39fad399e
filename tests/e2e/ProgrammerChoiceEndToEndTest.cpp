/*
 * One end-to-end test that picks a serial programmer in the programmer dialog and then updates the
 * controller through it. It builds a fake system root, points QOR_SYSTEM_ROOT at it, and serves a
 * simulated STK500 on a by-id serial path inside that root. The window's command opens the modal
 * dialog, and a zero-delay timer drives the dialog from inside its event loop. After the dialog is
 * applied, the test checks the window title, the installed bridge link and a full update's flash,
 * and it checks that the EEPROM is unchanged.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

#include "FakeSystem.h"
#include "MessageLines.h"
#include "SamplePrograms.h"
#include "SimulatedController.h"
#include "hexfile/IntelHexWriter.h"
#include "programmerchoice/ProgrammerDialog.h"
#include "res/ResourceIds.h"
#include "shell/MainDialog.h"

namespace {

// Returns the first button whose text matches exactly, or null when there is none.
QPushButton* Button(QWidget* dialog, const QString& text) {
    for (QPushButton* button : dialog->findChildren<QPushButton*>())
        if (button->text() == text) return button;
    return nullptr;
}

// Waits, serving events, until the dialog's result line is no longer `text`.
QString ResultAfter(QWidget* dialog, const QString& text) {
    // Polls the label named "result", serving events in 50 ms slices for up to 60 s; on timeout
    // the old text is returned, so the caller's comparison fails with it.
    QLabel* result = dialog->findChild<QLabel*>("result");
    QElapsedTimer waited;
    waited.start();
    while (result->text() == text && waited.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    return result->text();
}

// An engineer on a stand-in working directory plugs in a serial ISP programmer (the simulated
// STK500 programmer on a port the scan finds by id), picks it in the dialog, checks the
// connection, applies, and updates the controller through the bridge.
TEST(ProgrammerChoiceEndToEnd, ChoosesTheSerialProgrammerChecksAppliesAndUpdates) {
    SimulatedWorkplace place;
    const QString root = place.scratch.File("система");
    MakeFakeSystem(root);
    // Set before the window opens the dialog, so the dialog's port scan sees the fake system.
    qputenv("QOR_SYSTEM_ROOT", QFile::encodeName(root));
    const QString portName = "usb-Simulated_STK500-if00-port0";
    ServedStk500 stk500(SimulatorDir() + "/avrsim", root + "/dev/serial/by-id/" + portName);
    ASSERT_TRUE(stk500.Start().startsWith("serving STK500"));
    place.controller.LoadEeprom(QByteArray::fromStdString(
        FormatIntelHex({{0, {0x21, 0x22, 0x23, 0x24}}}, HexLineEnd::CrLf)));
    const QByteArray settings = place.controller.DumpEeprom();

    MainDialog window(place.services);
    window.m_toolsDir = QStringLiteral(QOR_TOOLS_DIR);
    window.Create();
    EXPECT_EQ(window.windowTitle(), "qor avr programmer — Имитатор прибора (без оборудования)");

    QString checked;
    // ExecuteCommand blocks in the modal dialog's event loop, so this zero-delay timer fires
    // inside that loop; an ASSERT here leaves only the lambda.
    QTimer::singleShot(0, [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        ASSERT_NE(qobject_cast<ProgrammerDialog*>(dialog), nullptr);
        QListWidget* list = dialog->findChild<QListWidget*>("choices");
        // Exactly one row of the list may name the simulated port.
        const auto rows = list->findItems(portName, Qt::MatchContains);
        ASSERT_EQ(rows.size(), 1);
        list->setCurrentItem(rows.first());
        dialog->findChild<QComboBox*>("programmerIds")->setCurrentText("stk500v1");
        Button(dialog, "Проверить связь")->click();
        // Waits until the text "checking" shows while the check runs has been replaced.
        checked = ResultAfter(dialog, "Проверка связи…");
        // Applying closes the dialog, which returns control to ExecuteCommand.
        Button(dialog, "Применить")->click();
    });
    window.ExecuteCommand(ID_PROGRAMMER_CHOICE);
    EXPECT_EQ(checked, "ATmega128 на связи (сигнатура 1E 97 02)");
    EXPECT_EQ(window.windowTitle(), "qor avr programmer — Atmel STK500 version 1.x firmware (" +
                                        root + "/dev/serial/by-id/" + portName + ")");
    EXPECT_TRUE(
        QFileInfo(place.workDir + "/avreal32.exe").symLinkTarget().endsWith("bridge/avreal32.exe"));

    const QString program = place.workDir + "/прошивка котла.hex";
    WriteWholeFile(program, QByteArray::fromStdString(MakeSamplePrograms().at(1).hexText));
    window.m_programFile = program;
    window.UpdateData(false);
    place.fakes.fileDialog.Choose(place.workDir + "/настройки.eep");
    window.UpdateDevice();
    const QStringList messages = MessageLines(window.m_messageList);
    ASSERT_FALSE(messages.isEmpty());
    EXPECT_TRUE(messages.last().endsWith("Обновление программы прибора успешно завершено."))
        << messages.join('\n').toStdString();
    // The expected flash is sample program 1's image sized to the whole flash, so bytes outside
    // the program are compared as well.
    EXPECT_EQ(place.Flash(), Memory(QByteArray::fromStdString(MakeSamplePrograms().at(1).hexText),
                                    place.Flash().size()));
    EXPECT_EQ(place.controller.DumpEeprom(), settings);
    // Cleared so that later tests in the same process do not scan the fake system.
    qunsetenv("QOR_SYSTEM_ROOT");
}

}  // namespace
