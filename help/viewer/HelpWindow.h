#pragma once

#include <QMainWindow>

#include "ContentsSitemap.h"

class HelpBrowser;
class QAction;
class QTreeWidget;
class QTreeWidgetItem;

// The help viewer's window: the table of contents beside the page, with back and forward.
class HelpWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit HelpWindow(QWidget* parent = nullptr);

    // Opens "FILE.chm::topic.html"; a file or topic that cannot be shown gives a page that
    // says why and names the file.
    void Open(const QString& location);

    HelpBrowser* Browser() const { return m_browser; }
    QTreeWidget* Contents() const { return m_contents; }
    QAction* BackAction() const { return m_back; }
    QAction* ForwardAction() const { return m_forward; }

private:
    void FitContentsPane();
    void FillContents(const std::vector<ContentsEntry>& entries, QTreeWidgetItem* parent);
    void ShowSourceInContents(const QUrl& source);
    void UpdateTitle();

    HelpBrowser* m_browser;
    QTreeWidget* m_contents;
    QAction* m_back;
    QAction* m_forward;
};
