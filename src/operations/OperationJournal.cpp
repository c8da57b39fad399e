/*
 * Keeps what an operation told the user and turns it into one journal row. SaidRecorder passes
 * each line, box and question on to the wrapped list and box service, and it also stores their
 * texts between Begin and End. A JournalEntry calls Begin when it is built and End when it is
 * destroyed. Because Begin clears the stored texts, only one entry should be alive at a time.
 * While the entry is alive, the Uses and Names calls fill in file paths, hashes and the program
 * descriptor. When the entry goes out of scope, the finished row goes to the caller's callback.
 */
#include "operations/OperationJournal.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "BridgeConfig.h"
#include "firmware/FirmwareDescriptorReader.h"

namespace {

// Lower-case hex, or empty when the file cannot be read whole.
QString FileSha256(const QString& path) {
    QFile file(path);
    // Missing paths and directories give an empty hash rather than the hash of nothing.
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly)) return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // A read that fails partway returns empty, so a partial file never gets a hash.
    if (!hash.addData(&file)) return {};
    return QString::fromLatin1(hash.result().toHex());
}

}  // namespace

void SaidRecorder::AppendMessage(const QString& text) {
    Note(text);
    m_lines.AppendMessage(text);
}

void SaidRecorder::Show(QWidget* owner, const QString& caption, const QString& text) {
    Note(text);
    m_boxes.Show(owner, caption, text);
}

bool SaidRecorder::AskYesNo(QWidget* owner, const QString& caption, const QString& text) {
    Note(text);
    return m_boxes.AskYesNo(owner, caption, text);
}

void SaidRecorder::Begin() {
    m_said.clear();
    m_keeping = true;
}

QString SaidRecorder::End() {
    m_keeping = false;
    // Leaves the list empty for the next Begin; for example, "a" and "b" give "a | b", and nothing
    // said gives an empty string.
    return std::exchange(m_said, {}).join(QStringLiteral(" | "));
}

void SaidRecorder::Note(const QString& text) {
    if (m_keeping) m_said << text;
}

JournalEntry::JournalEntry(JournalOperation operation, const QString& programmer,
                           SaidRecorder& said, Finish finish)
    : m_said(said), m_finish(std::move(finish)) {
    m_row.startedUtc = JournalTime(QDateTime::currentDateTimeUtc());
    m_row.operation = JournalOperationName(operation);
    m_row.programmer = programmer;
    // Starts as failed, so any exit without Succeeded, including an exception, is recorded as a
    // failure.
    m_row.result = QStringLiteral("failed");
    m_said.Begin();
}

JournalEntry::~JournalEntry() {
    // Runs before the cancel check, so a cancelled entry also stops the recording.
    m_row.messages = m_said.End();
    if (m_cancelled) return;
    m_row.endedUtc = JournalTime(QDateTime::currentDateTimeUtc());
    m_finish(std::move(m_row));
}

void JournalEntry::UsesProgram(const QString& path) {
    m_row.programFile = path;
    m_row.programSha256 = FileSha256(path);
    const ProgramIdentity identity = ReadProgramIdentity(path);
    m_row.programVersion = identity.version;
    m_row.programDate = identity.date;
    m_row.plant = identity.plant;
}

void JournalEntry::NamesProgram(const QString& path) {
    m_row.programFile = path;
    // Clears any hash an earlier Uses call left, so the row never pairs this path with another
    // file's content.
    m_row.programSha256.clear();
}

void JournalEntry::UsesSettings(const QString& path) {
    m_row.settingsFile = path;
    m_row.settingsSha256 = FileSha256(path);
}

void JournalEntry::NamesSettings(const QString& path) {
    m_row.settingsFile = path;
    m_row.settingsSha256.clear();
}

QString JournalProgrammerName(const QString& directory) {
    const QString conf = QDir(directory).filePath(QString::fromLatin1(kConfigFileName.data(),
                                                                      kConfigFileName.size()));
    // A directory without the conf file is taken to be the simulator.
    if (!QFileInfo::exists(conf)) return QStringLiteral("simulator");
    try {
        const BridgeConfig config = LoadBridgeConfig(QFile::encodeName(conf).toStdString());
        QString name = QString::fromStdString(config.programmer);
        // The runs name port 1; a conf without one fails them, and the row says which programmer.
        if (config.ports[0]) name += QLatin1Char(' ') + QString::fromStdString(*config.ports[0]);
        return name;
    } catch (const ConfigError& error) {
        // A conf that cannot be loaded is still journaled; its error text becomes the programmer
        // name.
        return QStringLiteral("avreal.conf: ") + QString::fromStdString(error.what());
    }
}
