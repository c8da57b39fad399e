#pragma once

#include <QFileSystemWatcher>
#include <QString>
#include <QWidget>
#include <functional>

class QLabel;
class QLineEdit;
class QSortFilterProxyModel;
class QStandardItemModel;
class QTableView;
class MessageBoxService;

// The journal of device operations as a table: newest first, every column, a filter over all
// columns, sorting by any column, and the count of rows shown. It reads a damaged journal as
// far as it can and says from which line on it could not, and reads the file again whenever it
// changes while the window is open.
class JournalWindow : public QWidget {
    Q_OBJECT
public:
    // Opens a folder on the desktop; false when nothing could show it.
    using FolderOpener = std::function<bool(const QString& folder)>;

    JournalWindow(const QString& journalPath, MessageBoxService& boxes, FolderOpener openFolder,
                  QWidget* parent = nullptr);

    void Reload();
    void SetFilter(const QString& text);
    // "Открыть папку": the folder that holds the journal.
    void OpenFolder();

    int RowsShown() const;
    QString CountText() const;
    // Empty when every line was read.
    QString FaultText() const;
    // The shown row `row`, column `column`, as the table shows it.
    QString Cell(int row, int column) const;

private:
    // The working directory changes with every run; only a change of the journal is read.
    void ReloadIfChanged();
    // Size and times of the journal, to tell whether it changed since it was read.
    QString FileStamp() const;
    // A replaced or newly made file drops out of the watch; the folder's change brings it back.
    void Watch();
    void ShowCount();

    QString m_path;
    QString m_readStamp;
    MessageBoxService& m_boxes;
    FolderOpener m_openFolder;
    QFileSystemWatcher m_watcher;
    QStandardItemModel* m_rows;
    QSortFilterProxyModel* m_shown;
    QLineEdit* m_filter;
    QTableView* m_table;
    QLabel* m_count;
    QLabel* m_fault;
};

// Opens the folder with the desktop's file manager.
bool OpenFolderOnDesktop(const QString& folder);
