/*
 * Supplies the shared helpers for the simulator tests: a Google Test fixture that points
 * AVRSIM_DEVICE at a per-test device directory and restores the earlier value afterwards,
 * in-process runners, a child-process runner, Intel HEX builders and whole-file text helpers.
 * SetUp must run before any run, so that anything reading the variable during the test finds the
 * scratch device. Device reads the same directory straight from DeviceDir.
 */
#include "SimulatorFixture.h"

#include <QFile>
#include <QProcess>
#include <random>
#include <sstream>

#include "AvrsimCommand.h"
#include "DeviceStore.h"
#include "HexRecord.h"
#include "ProgrammerRun.h"

void SimulatorTest::SetUp() {
    // qgetenv gives a null QByteArray for an unset variable, which lets TearDown tell "unset"
    // apart from "set to empty".
    m_previousDevice = qgetenv("AVRSIM_DEVICE");
    qputenv("AVRSIM_DEVICE", DeviceDir().toUtf8());
}

void SimulatorTest::TearDown() {
    // A null saved value means the variable did not exist before the test, so it is removed rather
    // than left set to an empty string.
    if (m_previousDevice.isNull()) {
        qunsetenv("AVRSIM_DEVICE");
    } else {
        qputenv("AVRSIM_DEVICE", m_previousDevice);
    }
}

std::string SimulatorTest::Path(const std::string& name) const {
    return m_scratch.File(QString::fromStdString(name)).toStdString();
}

int SimulatorTest::Programmer(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    // Each run replaces m_out and m_err, so assertions on one run's output must come before the
    // next run.
    const int code = RunProgrammer(args, out, err);
    m_out = out.str();
    m_err = err.str();
    return code;
}

int SimulatorTest::Avrsim(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    const int code = RunAvrsim(args, out, err);
    m_out = out.str();
    m_err = err.str();
    return code;
}

DeviceState SimulatorTest::Device() const {
    return DeviceStore(DeviceDir().toStdString(), kMega128).LoadDevice();
}

Finished Execute(const QString& program, const QStringList& args, const QString& workDir,
                 const QProcessEnvironment& environment) {
    QProcess process;
    process.setProgram(program);
    process.setArguments(args);
    process.setWorkingDirectory(workDir);
    process.setProcessEnvironment(environment);
    // With stdin on the null device, a program that reads input gets end of file instead of
    // waiting until the 120000 ms limit.
    process.setStandardInputFile(QProcess::nullDevice());
    process.start();
    if (!process.waitForStarted() || !process.waitForFinished(120000)) {
        return {-1, {}, "did not run: " + process.errorString()};
    }
    // After a crash the exit code means nothing, so an abnormal exit is reported as -1, the same
    // as a failure to start or a timeout.
    const int code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return {code, QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

namespace {

// Builds an extended linear address record (type 4) carrying the upper 16 bits; for example
// 0x1F000 gives the data bytes 00 01.
std::string Upper(std::uint32_t address) {
    return HexRecord(
        4, 0, {static_cast<std::uint8_t>(address >> 24), static_cast<std::uint8_t>(address >> 16)});
}

}  // namespace

std::string SparseHex(const std::map<std::uint32_t, std::uint8_t>& bytes) {
    std::string text;
    for (const auto& [address, value] : bytes) {
        // Each byte gets its own type 4 record, so its upper half never depends on the previous
        // entry. The data record keeps only the low 16 bits, so 0x1F000 is written as offset F000.
        text += Upper(address) + HexRecord(0, static_cast<std::uint16_t>(address), {value});
    }
    return text + HexRecord(1, 0, {});
}

std::string WholeHex(const std::vector<std::uint8_t>& memory) {
    std::string text;
    // 0x10000 is a multiple of 32, so no record crosses a 64 KiB boundary, and a type 4 record is
    // written exactly when a segment starts, including at 0. A 300-byte memory gives 9 full
    // records and one of 12 bytes.
    for (std::size_t address = 0; address < memory.size(); address += 32) {
        if (address % 0x10000 == 0) text += Upper(static_cast<std::uint32_t>(address));
        const std::size_t end = std::min(memory.size(), address + 32);
        text +=
            HexRecord(0, static_cast<std::uint16_t>(address),
                      std::vector<std::uint8_t>(memory.begin() + address, memory.begin() + end));
    }
    return text + HexRecord(1, 0, {});
}

std::vector<std::uint8_t> RandomBytes(std::size_t size, unsigned seed) {
    std::mt19937 random(seed);
    std::vector<std::uint8_t> bytes(size);
    // Only the low 8 bits of each 32-bit value are kept. The same seed always gives the same
    // bytes, which lets a test rebuild the image it expects.
    for (auto& b : bytes) b = static_cast<std::uint8_t>(random());
    return bytes;
}

void WriteText(const std::string& path, const std::string& text) {
    WriteWholeFile(QString::fromStdString(path), QByteArray::fromStdString(text));
}

std::string ReadText(const std::string& path) {
    return ReadWholeFile(QString::fromStdString(path)).toStdString();
}

bool CarriesListingName(const std::string& text) {
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        for (const FuseFieldInfo& field : kMega128.fields) {
            std::string name(field.name);
            for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            const std::size_t at = line.find(name);
            // A name found at position 0 does not count, and empty text gives false.
            if (at != std::string::npos && at > 0) return true;
        }
    }
    return false;
}
