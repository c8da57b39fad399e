#pragma once

#include <QTextBrowser>

#include "ChmArchive.h"

// A text browser that reads its pages, pictures and style sheets from an open help file;
// a page the file does not hold is shown as a page that says so.
class HelpBrowser : public QTextBrowser {
    Q_OBJECT
public:
    explicit HelpBrowser(QWidget* parent = nullptr);

    void SetArchive(std::optional<ChmArchive> archive, const QString& fileName);
    const ChmArchive* Archive() const { return m_archive ? &*m_archive : nullptr; }
    QVariant loadResource(int type, const QUrl& name) override;

signals:
    // What the status line says about the link under the pointer or the one just followed.
    void StatusMessage(const QString& text);

private:
    void FollowLink(const QUrl& link);
    void DescribeLink(const QUrl& link);

    std::optional<ChmArchive> m_archive;
    QString m_fileName;
};
