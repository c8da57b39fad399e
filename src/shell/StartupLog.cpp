#include "StartupLog.h"

void StartupLog::Open() {
    m_file.setFileName(QString::fromLatin1(kFileName));
    // Append mode creates the file and keeps what earlier starts wrote.
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Append)) m_file.setFileName(QString());
}

void StartupLog::WriteLine(const QString& line) {
    if (!m_file.isOpen()) return;
    m_file.write((line + QStringLiteral("\r\n")).toUtf8());
}

void StartupLog::Close() {
    if (m_file.isOpen()) m_file.close();
}
