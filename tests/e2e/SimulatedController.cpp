#include "SimulatedController.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <stdexcept>

#include "ScratchDir.h"
#include "hexfile/IntelHexReader.h"
#include "programmer-contract/PartData.h"

std::string ProgrammerKindName(ProgrammerKind kind) {
    switch (kind) {
        case ProgrammerKind::StandIn:
            return "StandIn";
        case ProgrammerKind::AvrdudeBridge:
            return "AvrdudeBridge";
        case ProgrammerKind::AvrdudeBridgeStk500v2:
            return "AvrdudeBridgeStk500v2";
    }
    // Reached only for a value outside the enum's named kinds.
    return "?";
}

// GoogleTest calls PrintTo to show a parameter value in test names and failure messages.
void PrintTo(ProgrammerKind kind, std::ostream* out) { *out << ProgrammerKindName(kind); }

QString SimulatorDir() { return QStringLiteral(QOR_SIMULATOR_DIR); }

// Also makes the new directory current, so relative names used by the tests resolve inside it.
QString EnterWorkDir(const ScratchDir& scratch, const QString& name) {
    const QString path = scratch.File(name);
    QDir().mkpath(path);
    QDir::setCurrent(path);
    return path;
}

SimulatedController::SimulatedController(const QString& programmerDir, const QString& deviceDir,
                                         ProgrammerKind kind)
    : m_deviceDir(deviceDir) {
    // The programmer, or the STK500 programmer for the bridge, finds its device through the
    // environment it inherits.
    qputenv("AVRSIM_DEVICE", QFile::encodeName(deviceDir));
    // The device is reset before any programmer is installed, so each workplace starts from the
    // simulator's reset state.
    Avrsim({"reset"});
    if (kind != ProgrammerKind::StandIn) {
        InstallBridge(programmerDir,
                      kind == ProgrammerKind::AvrdudeBridge ? "stk500v1" : "stk500v2");
        return;
    }
    const QString target = programmerDir + "/avreal32.exe";
    // The old file is removed first because QFile::copy does not overwrite an existing file.
    QFile::remove(target);
    if (!QFile::copy(SimulatorDir() + "/avreal32.exe", target))
        throw std::runtime_error("cannot install the stand-in programmer");
}

void SimulatedController::InstallBridge(const QString& programmerDir, const QString& protocol) {
    // The port is a file inside the device directory, on a path with a blank and Cyrillic letters.
    m_stk500 =
        std::make_unique<ServedStk500>(SimulatorDir() + "/avrsim", m_deviceDir + "/порт STK500",
                                       QStringList{"--protocol", protocol});
    const QString ready = m_stk500->Start();
    // Start returns the server's first output line, and any other text means the server did not
    // come up.
    if (!ready.startsWith("serving STK500"))
        throw std::runtime_error("the STK500 programmer does not serve: " + ready.toStdString());

    // As the programmer dialog does, with the bridge this build made.
    QProcess setUp;
    setUp.start(QStringLiteral(QOR_USE_AVRDUDE), {programmerDir, protocol, m_stk500->Port()});
    // Throws on a 30 s timeout, a crash or a nonzero exit, and carries the tool's error output in
    // the message.
    if (!setUp.waitForFinished(30000) || setUp.exitStatus() != QProcess::NormalExit ||
        setUp.exitCode() != 0)
        throw std::runtime_error("use-avrdude failed: " +
                                 setUp.readAllStandardError().toStdString());
}

QString SimulatedController::Avrsim(const QStringList& arguments) const {
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The device directory is set on each process's own environment, as well as being exported by
    // the constructor.
    environment.insert("AVRSIM_DEVICE", m_deviceDir);
    process.setProcessEnvironment(environment);
    process.start(SimulatorDir() + "/avrsim", arguments);
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0)
        throw std::runtime_error("avrsim " + arguments.join(' ').toStdString() +
                                 " failed: " + process.readAllStandardError().toStdString());
    return QString::fromUtf8(process.readAllStandardOutput());
}

QByteArray SimulatedController::DumpEeprom() const {
    // The temporary directory is removed at the end of the scope, after the dump has been read.
    QTemporaryDir dir;
    Avrsim({"dump", "eeprom", dir.filePath("eeprom.hex")});
    return ReadWholeFile(dir.filePath("eeprom.hex"));
}

QByteArray SimulatedController::DumpFlash() const {
    QTemporaryDir dir;
    Avrsim({"dump", "flash", dir.filePath("flash.hex")});
    return ReadWholeFile(dir.filePath("flash.hex"));
}

void SimulatedController::LoadEeprom(const QByteArray& hexText) const {
    QTemporaryDir dir;
    WriteWholeFile(dir.filePath("settings.hex"), hexText);
    Avrsim({"load", "eeprom", dir.filePath("settings.hex")});
}

std::vector<std::uint8_t> Memory(const QByteArray& hexText, std::size_t size) {
    // This is the two-argument reader from the hexfile library, not the test's map parser; only
    // its image bytes for a memory of `size` are kept.
    return ParseIntelHex(hexText.toStdString(), size).image.bytes;
}

std::vector<std::uint8_t> SimulatedWorkplace::Flash() const {
    // The part data gives the ATmega128 flash size, so the image covers the whole memory.
    return Memory(controller.DumpFlash(), kMega128.flashSize);
}

std::vector<std::uint8_t> SimulatedWorkplace::Eeprom() const {
    return Memory(controller.DumpEeprom(), kMega128.eepromSize);
}
