#pragma once

#include <QMainWindow>

#include "ContentsSitemap.h"

class FindBar;
class HelpBrowser;
class QAction;
class QTabWidget;
class SearchPane;
class QTreeWidget;
class QTreeWidgetItem;

// The help viewer's window: the table of contents and the search beside the page, with back
// and forward, a find bar under the page, and a status line that names a link's address.
// Esc, Ctrl+W and Ctrl+Q close it.
class HelpWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit HelpWindow(QWidget* parent = nullptr);

    // Opens "FILE.chm::topic.html"; a file or topic that cannot be shown gives a page that
    // says why and names the file.
    void Open(const QString& location);

    HelpBrowser* Browser() const { return m_browser; }
    QTreeWidget* Contents() const { return m_contents; }
    SearchPane* Search() const { return m_search; }
    FindBar* Find() const { return m_find; }
    QAction* BackAction() const { return m_back; }
    QAction* ForwardAction() const { return m_forward; }

private:
    void FitContentsPane();
    void FillContents(const std::vector<ContentsEntry>& entries, QTreeWidgetItem* parent);
    void ShowSourceInContents(const QUrl& source);
    void UpdateTitle();
    void AddKeys();

    HelpBrowser* m_browser;
    QTreeWidget* m_contents;
    SearchPane* m_search;
    FindBar* m_find;
    QTabWidget* m_side;
    QAction* m_back;
    QAction* m_forward;
};
