#pragma once

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>
#include <optional>

#include "SamplePrograms.h"

// Makes `dir` the current directory and gives it what an update finds in a service engineer's
// working directory: the stand-in programmer from `simulatorDir`, a simulated controller that
// holds settings (blank ones would stop the update at its question), and the steam boiler's
// program file, whose path is given. Nothing when one of them cannot be made.
inline std::optional<QString> PrepareUpdateWorkDir(const QString& dir,
                                                   const QString& simulatorDir) {
    QDir::setCurrent(dir);
    if (!QFile::copy(simulatorDir + "/avreal32.exe", "avreal32.exe")) return std::nullopt;
    qputenv("AVRSIM_DEVICE", QFile::encodeName(QDir(dir).filePath("device")));
    QFile settings(QDir(dir).filePath("sample-settings.hex"));
    if (!settings.open(QIODevice::WriteOnly) ||
        settings.write(":0400000001020304F2\r\n:00000001FF\r\n") < 0)
        return std::nullopt;
    settings.close();
    if (QProcess::execute(simulatorDir + "/avrsim", {"load", "eeprom", settings.fileName()}) != 0)
        return std::nullopt;
    const SampleProgram program = MakeSamplePrograms().at(1);
    QFile programFile(QDir(dir).filePath(QString::fromStdString(program.fileName)));
    if (!programFile.open(QIODevice::WriteOnly) ||
        programFile.write(program.hexText.data(), qint64(program.hexText.size())) < 0)
        return std::nullopt;
    return programFile.fileName();
}
