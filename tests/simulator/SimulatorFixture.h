#pragma once

#include <gtest/gtest.h>

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "DeviceState.h"
#include "ScratchDir.h"

// A scratch directory that is the current directory and holds the simulated device
// (AVRSIM_DEVICE points into it) for the length of one test.
class SimulatorTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    std::string Path(const std::string& name) const;
    QString DeviceDir() const { return m_scratch.File("device"); }

    // In-process runs; the output of a run is kept in m_out and m_err.
    int Programmer(const std::vector<std::string>& args);
    int Avrsim(const std::vector<std::string>& args);
    DeviceState Device() const;

    std::string m_out;
    std::string m_err;

private:
    ScratchDir m_scratch;
    QByteArray m_previousDevice;
};

// A program's run to its end (at most two minutes), with no input.
struct Finished {
    int code;  // -1 when it did not run or did not end by itself
    QString out;
    QString err;
};
Finished Execute(const QString& program, const QStringList& args, const QString& workDir,
                 const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment());

// An Intel HEX text naming just these bytes, one record each.
std::string SparseHex(const std::map<std::uint32_t, std::uint8_t>& bytes);
// The whole memory as Intel HEX, written independently of the code under test.
std::string WholeHex(const std::vector<std::uint8_t>& memory);
std::vector<std::uint8_t> RandomBytes(std::size_t size, unsigned seed);

void WriteText(const std::string& path, const std::string& text);
std::string ReadText(const std::string& path);

// The fuse listing names that no other output may carry after a line's first character.
bool CarriesListingName(const std::string& text);
