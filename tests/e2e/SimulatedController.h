#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "FakeServices.h"
#include "ScratchDir.h"
#include "ServedStk500.h"
#include "programmer/QtProcessLauncher.h"

// Which programmer carries qor's runs out on the simulated controller.
enum class ProgrammerKind {
    StandIn,        // the stand-in programmer
    AvrdudeBridge,  // the bridge, through the real avrdude and the simulated STK500 programmer
    // The same with the STK500's version 2 firmware, whose SCK avrdude sets: too fast at first
    // for a new controller's 1 MHz.
    AvrdudeBridgeStk500v2,
};
std::string ProgrammerKindName(ProgrammerKind kind);
void PrintTo(ProgrammerKind kind, std::ostream* out);  // names the programmer in test output

// A programmer installed in a programmer directory, with a simulated controller of its own in
// `deviceDir`, and the companion command for preparing and inspecting that controller.
class SimulatedController {
public:
    // The stand-in programmer is copied into `programmerDir`; the bridge is set up there as
    // use-avrdude sets a working directory up, with the simulated STK500 programmer
    // serving the controller on a port in `deviceDir`.
    SimulatedController(const QString& programmerDir, const QString& deviceDir,
                        ProgrammerKind kind = ProgrammerKind::StandIn);

    // Runs avrsim with the arguments; its standard output. Throws when it fails.
    QString Avrsim(const QStringList& arguments) const;

    QString Status() const { return Avrsim({"status"}); }
    QByteArray DumpEeprom() const;
    QByteArray DumpFlash() const;
    void LoadEeprom(const QByteArray& hexText) const;

    // Through the bridge: the STK500 programmer avrdude talks to; stopping it unplugs the
    // controller.
    ServedStk500& Stk500() const { return *m_stk500; }

private:
    void InstallBridge(const QString& programmerDir, const QString& protocol);

    QString m_deviceDir;
    std::unique_ptr<ServedStk500> m_stk500;
};

// A programmer run that the operations make through the real launcher finds the simulator's
// device here.
QString SimulatorDir();

// Enters a working directory inside the scratch directory, by default one whose path holds
// blanks and Cyrillic letters; the programmer, the device state and every file of the tests
// live in it.
QString EnterWorkDir(const ScratchDir& scratch, const QString& name = "рабочий каталог");

// The memory an Intel HEX text describes, read by the shared reader (whose format its tests
// hold against srec_cat); bytes the text leaves out are erased (0xFF).
std::vector<std::uint8_t> Memory(const QByteArray& hexText, std::size_t size);

// What the operations run against end to end: a working directory whose path holds blanks and
// Cyrillic letters, the stand-in programmer and its simulated controller in it, and scripted
// services with the real launcher.
struct SimulatedWorkplace {
    explicit SimulatedWorkplace(ProgrammerKind kind = ProgrammerKind::StandIn)
        : controller(workDir, workDir + "/устройство", kind) {}
    // A working directory of another name, such as one the command interpreter must take
    // literally.
    explicit SimulatedWorkplace(const QString& workDirName)
        : workDir(EnterWorkDir(scratch, workDirName)) {}

    std::vector<std::uint8_t> Flash() const;
    std::vector<std::uint8_t> Eeprom() const;

    ScratchDir scratch;
    const QString workDir = EnterWorkDir(scratch);
    SimulatedController controller{workDir, workDir + "/устройство"};
    FakeServices fakes;
    // A hidden console shows soon, so a test can abort a hanging run as a user would.
    QtProcessLauncher launcher{300};
    Services services{fakes.messageBox, fakes.fileDialog, fakes.waitCursor,
                      fakes.clock,      fakes.sleep,      fakes.profile,
                      fakes.osVersion,  launcher,         fakes.helpViewer};
};
