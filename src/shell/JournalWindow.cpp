/*
 * Shows the journal file as a read-only table that keeps itself current. Reload reads the file
 * through ReadJournal and fills the item model with the newest row first. It then shows any read
 * fault and the row count, and Watch registers the journal and its folder with the file watcher.
 * The proxy model sits between the item model and the view, so filtering and header sorting change
 * only what is shown, while ShowCount compares the two row counts. Watcher signals go through
 * ReloadIfChanged, which reads the file again only when its size-and-times stamp differs from the
 * one taken at the last read.
 */
#include "JournalWindow.h"

#include <QDateTime>
#include <QDesktopServices>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTableView>
#include <QUrl>
#include <QVBoxLayout>

#include "journal/JournalFile.h"
#include "platform/Services.h"

JournalWindow::JournalWindow(const QString& journalPath, MessageBoxService& boxes,
                             FolderOpener openFolder, QWidget* parent)
    : QWidget(parent, Qt::Window),
      m_path(journalPath),
      m_boxes(boxes),
      m_openFolder(std::move(openFolder)),
      m_rows(new QStandardItemModel(this)),
      m_shown(new QSortFilterProxyModel(this)),
      m_filter(new QLineEdit(this)),
      m_table(new QTableView(this)),
      m_count(new QLabel(this)),
      m_fault(new QLabel(this)) {
    setWindowTitle(QStringLiteral("Журнал операций"));
    m_rows->setHorizontalHeaderLabels(JournalColumns());
    m_shown->setSourceModel(m_rows);
    // Column -1 makes the filter look at every column, so a row stays when any one of its cells
    // contains the filter text.
    m_shown->setFilterKeyColumn(-1);
    m_shown->setFilterCaseSensitivity(Qt::CaseInsensitive);
    m_shown->setSortCaseSensitivity(Qt::CaseInsensitive);

    m_filter->setPlaceholderText(QStringLiteral("Фильтр по всем столбцам"));
    m_filter->setClearButtonEnabled(true);
    auto* openFolderButton = new QPushButton(QStringLiteral("Открыть папку"), this);
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Фильтр:"), this));
    top->addWidget(m_filter, 1);
    top->addWidget(openFolderButton);

    m_table->setModel(m_shown);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setWordWrap(false);
    m_table->verticalHeader()->hide();
    // Newest first; a click on a column header sorts by that column.
    m_table->horizontalHeader()->setSortIndicator(0, Qt::DescendingOrder);
    // Sorting is switched on with the indicator already on column 0 descending, so the table is
    // sorted that way from the first fill.
    m_table->setSortingEnabled(true);
    m_fault->setWordWrap(true);
    m_fault->setStyleSheet(QStringLiteral("color: #a00000"));

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_table, 1);
    layout->addWidget(m_fault);
    layout->addWidget(m_count);

    connect(m_filter, &QLineEdit::textChanged, this, &JournalWindow::SetFilter);
    connect(openFolderButton, &QPushButton::clicked, this, &JournalWindow::OpenFolder);
    connect(&m_watcher, &QFileSystemWatcher::fileChanged, this, &JournalWindow::ReloadIfChanged);
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this,
            &JournalWindow::ReloadIfChanged);
    // Esc closes it, as it closes the program's dialogs.
    connect(new QShortcut(QKeySequence(Qt::Key_Escape), this), &QShortcut::activated, this,
            &QWidget::close);
    resize(1000, 480);
    // Reload runs last, once the table and labels it fills exist; it also starts the watch.
    Reload();
}

void JournalWindow::ReloadIfChanged() {
    // A missing file gives an empty stamp, so its disappearance also counts as a change. A signal
    // caused by another file in the folder leaves the stamp equal, and nothing is read.
    if (FileStamp() != m_readStamp) Reload();
}

QString JournalWindow::FileStamp() const {
    const QFileInfo info(m_path);
    if (!info.exists()) return {};
    // The stamp is the size, the modification time and the metadata-change time in milliseconds,
    // joined by spaces. A rewrite that keeps all three equal goes unnoticed.
    return QString::number(info.size()) + QLatin1Char(' ') +
           QString::number(info.lastModified().toMSecsSinceEpoch()) + QLatin1Char(' ') +
           QString::number(info.metadataChangeTime().toMSecsSinceEpoch());
}

void JournalWindow::Reload() {
    // The stamp is taken before reading. A write that lands during the read therefore leaves a
    // stamp that the next watcher signal finds different, and the file is read again.
    m_readStamp = FileStamp();
    const JournalContents contents = ReadJournal(m_path);
    // Removing the rows keeps the header labels set in the constructor.
    m_rows->removeRows(0, m_rows->rowCount());
    // Rows are appended as operations end, so the file's last row is the newest.
    for (auto row = contents.rows.rbegin(); row != contents.rows.rend(); ++row) {
        QList<QStandardItem*> items;
        for (const QString& field : row->Fields()) {
            auto* item = new QStandardItem(field);
            // Each cell carries its full text as a tooltip, because columns are cut to 320 pixels
            // below.
            item->setToolTip(field);
            items << item;
        }
        m_rows->appendRow(items);
    }
    if (contents.faultLine)
        m_fault->setText(
            QStringLiteral("Журнал прочитан не полностью: начиная со строки %1 файл \"%2\" "
                           "прочитать не удалось (%3).")
                .arg(*contents.faultLine)
                .arg(m_path, contents.fault));
    // With no fault the label keeps its old text but is hidden, and FaultText returns empty for a
    // hidden label.
    m_fault->setVisible(contents.faultLine.has_value());
    m_table->resizeColumnsToContents();
    // Columns are first fitted to their content, then any column wider than 320 is cut to 320. A
    // 150-wide column stays 150; a 900-wide one becomes 320.
    for (int column = 0; column < m_rows->columnCount(); ++column)
        m_table->setColumnWidth(column, qMin(m_table->columnWidth(column), 320));
    ShowCount();
    Watch();
}

void JournalWindow::SetFilter(const QString& text) {
    // When the call comes from the edit's own signal, the texts match and the edit is left alone.
    // A call from elsewhere puts the text into the edit, which emits textChanged and enters
    // SetFilter once more, this time with matching text.
    if (m_filter->text() != text) m_filter->setText(text);
    m_shown->setFilterFixedString(text);
    ShowCount();
}

void JournalWindow::OpenFolder() {
    const QString folder = QFileInfo(m_path).absolutePath();
    // m_openFolder is the opener passed in, such as OpenFolderOnDesktop. A false result becomes a
    // message box under this window's title.
    if (!m_openFolder(folder))
        m_boxes.Show(this, windowTitle(),
                     QStringLiteral("Папка \"%1\" не открылась: нет программы, которая "
                                    "показывает папки.")
                         .arg(folder));
}

int JournalWindow::RowsShown() const { return m_shown->rowCount(); }

QString JournalWindow::CountText() const { return m_count->text(); }

QString JournalWindow::FaultText() const { return m_fault->isHidden() ? QString() : m_fault->text(); }

QString JournalWindow::Cell(int row, int column) const {
    return m_shown->index(row, column).data().toString();
}

void JournalWindow::Watch() {
    const QString folder = QFileInfo(m_path).absolutePath();
    // The contains check keeps repeated Reload calls from adding the folder more than once.
    if (!m_watcher.directories().contains(folder)) m_watcher.addPath(folder);
    // The file is added only when no file is watched and the journal exists. A journal made after
    // the window opened is therefore added on the first Reload that finds it.
    if (m_watcher.files().isEmpty() && QFileInfo::exists(m_path)) m_watcher.addPath(m_path);
}

void JournalWindow::ShowCount() {
    // With 120 rows read and a filter that matches 7 of them, the label reads 7 of 120.
    m_count->setText(QStringLiteral("Показано строк: %1 из %2")
                         .arg(m_shown->rowCount())
                         .arg(m_rows->rowCount()));
}

bool OpenFolderOnDesktop(const QString& folder) {
    // The path becomes a local file URL, and the result says whether the desktop opened it.
    return QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
}
