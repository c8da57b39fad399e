#include "operations/DeviceSession.h"

#include "operations/DescribeProgramFile.h"
#include "programmer/PathCheck.h"

QString DeviceSession::TimeStamp() const {
    return m_clock.NowUtc().toString(QStringLiteral("HH:mm:ss"));
}

QString DeviceSession::Stamped(const QString& text) const {
    return TimeStamp() + QLatin1Char(' ') + text;
}

std::optional<QString> DeviceSession::AskFileToWrite(const FileDialogRequest& request,
                                                     const QStringList& alsoPassed) {
    const std::optional<QString> chosen = m_user.ChooseFile(request);
    if (!chosen) return std::nullopt;
    const std::optional<QString> refusal =
        UnpassablePathMessage(QStringList{m_programmer.Directory(), *chosen} + alsoPassed);
    if (!refusal) return chosen;
    m_user.Show(*refusal);
    return std::nullopt;
}

void DeviceSession::DescribeProgram(const QString& path) const {
    DescribeProgramFile(m_user, path);
}
