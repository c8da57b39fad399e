/*
 * Builds and drives the help viewer window: a side tab widget with the contents tree and the
 * search pane, and beside it the browser with the find bar under it. Open parses the location and
 * opens the archive. It reads the first .hhc sitemap into the tree, picks a start topic, and hands
 * the archive to the browser; the search pane gets a pointer to the browser's copy. The tree, the
 * search hits and the history all navigate through the browser's setSource. Its sourceChanged
 * signal then brings the tree selection and the window title back in step with the page.
 */
#include "HelpWindow.h"

#include <QApplication>
#include <QFileInfo>
#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>
#include <QShortcut>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QTabWidget>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "ChmSystem.h"
#include "ErrorPage.h"
#include "FindBar.h"
#include "HelpBrowser.h"
#include "HelpLocation.h"
#include "SearchPane.h"

namespace {

// Tree items keep their page's chm: URL in this role; an entry with no local page stores nothing
// here, so its URL reads back invalid.
constexpr int kUrlRole = Qt::UserRole;
const QString kWindowTitle = QStringLiteral("Справка qor");

// Depth-first, pre-order search for the first item whose stored URL path equals path, ignoring
// case.
QTreeWidgetItem* FindItem(QTreeWidgetItem* item, const QString& path) {
    if (item->data(0, kUrlRole).toUrl().path().compare(path, Qt::CaseInsensitive) == 0) return item;
    for (int i = 0; i < item->childCount(); ++i)
        if (QTreeWidgetItem* found = FindItem(item->child(i), path)) return found;
    return nullptr;
}

}  // namespace

HelpWindow::HelpWindow(QWidget* parent)
    : QMainWindow(parent),
      m_browser(new HelpBrowser),
      m_contents(new QTreeWidget),
      m_search(new SearchPane),
      m_find(new FindBar(m_browser)),
      m_side(new QTabWidget) {
    setWindowTitle(kWindowTitle);
    QToolBar* toolBar = addToolBar(QStringLiteral("Переход"));
    toolBar->setMovable(false);
    toolBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_back = toolBar->addAction(style()->standardIcon(QStyle::SP_ArrowBack),
                                QStringLiteral("Назад"), m_browser, &QTextBrowser::backward);
    m_back->setShortcut(QKeySequence::Back);
    m_forward = toolBar->addAction(style()->standardIcon(QStyle::SP_ArrowForward),
                                   QStringLiteral("Вперёд"), m_browser, &QTextBrowser::forward);
    m_forward->setShortcut(QKeySequence::Forward);
    m_back->setEnabled(false);
    m_forward->setEnabled(false);
    connect(m_browser, &QTextBrowser::backwardAvailable, m_back, &QAction::setEnabled);
    connect(m_browser, &QTextBrowser::forwardAvailable, m_forward, &QAction::setEnabled);

    m_contents->setHeaderHidden(true);  // the tab says it
    // An item loads its page only when it has one and it is not the page already shown.
    connect(m_contents, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* item) {
        const QUrl url = item->data(0, kUrlRole).toUrl();
        if (url.isValid() && !url.matches(m_browser->source(), QUrl::None))
            m_browser->setSource(url);
    });
    // A single click is passed on as an activation, so one click opens a page just as Enter or a
    // double click does.
    connect(m_contents, &QTreeWidget::itemClicked, m_contents, &QTreeWidget::itemActivated);
    // The browser's own source() is not yet the new page while this signal is delivered.
    connect(m_browser, &QTextBrowser::sourceChanged, this, [this](const QUrl& source) {
        ShowSourceInContents(source);
        UpdateTitle();
    });

    connect(m_search, &SearchPane::TopicChosen, this, [this](const QUrl& topic) {
        if (!topic.matches(m_browser->source(), QUrl::None)) m_browser->setSource(topic);
    });
    connect(m_browser, &HelpBrowser::StatusMessage, statusBar(),
            [this](const QString& text) { statusBar()->showMessage(text); });
    AddKeys();

    m_side->addTab(m_contents, QStringLiteral("Содержание"));
    m_side->addTab(m_search, QStringLiteral("Поиск"));
    // Switching to the search tab puts the cursor straight into its field.
    connect(m_side, &QTabWidget::currentChanged, this, [this] {
        if (m_side->currentWidget() == m_search) m_search->Field()->setFocus();
    });
    auto* page = new QWidget;
    auto* pageLayout = new QVBoxLayout(page);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    pageLayout->setSpacing(0);
    pageLayout->addWidget(m_browser, 1);
    pageLayout->addWidget(m_find);
    auto* splitter = new QSplitter;
    splitter->addWidget(m_side);
    splitter->addWidget(page);
    splitter->setStretchFactor(1, 1);
    // Starting widths only; FitContentsPane widens the side pane once a file is opened.
    splitter->setSizes({280, 960});
    setCentralWidget(splitter);
    resize(1240, 720);
}

void HelpWindow::AddKeys() {
    // Each shortcut is a child of the window with the default window context, so it fires from any
    // widget inside it, the find bar included.
    const auto addKey = [this](const QKeySequence& keys, auto action) {
        auto* shortcut = new QShortcut(keys, this);
        connect(shortcut, &QShortcut::activated, this, action);
    };
    // Esc in the find bar ends the search; anywhere else it closes the viewer.
    addKey(QKeySequence(Qt::Key_Escape), [this] {
        if (m_find->isVisible() && m_find->isAncestorOf(QApplication::focusWidget()))
            m_find->Finish();
        else
            close();
    });
    addKey(QKeySequence(Qt::CTRL | Qt::Key_W), [this] { close(); });
    addKey(QKeySequence(Qt::CTRL | Qt::Key_Q), [this] { close(); });
    addKey(QKeySequence(Qt::CTRL | Qt::Key_F), [this] { m_find->Start(); });
    addKey(QKeySequence(Qt::Key_F3), [this] { m_find->FindNext(); });
    addKey(QKeySequence(Qt::SHIFT | Qt::Key_F3), [this] { m_find->FindPrevious(); });
}

void HelpWindow::Open(const QString& location) {
    const HelpLocation where = ParseHelpLocation(location);
    // The tree is cleared first, so a file that fails to open leaves no stale contents behind.
    m_contents->clear();
    std::optional<ChmArchive> archive = ChmArchive::Open(where.file);
    // With no archive, the browser and search get none, the page tells whether the file is absent
    // or present but unreadable, and the side pane is hidden.
    if (!archive) {
        m_browser->SetArchive(std::nullopt, where.file);
        m_search->SetArchive(nullptr);
        m_browser->setHtml(QFileInfo::exists(where.file) ? DamagedFilePage(where.file)
                                                         : MissingFilePage(where.file));
        m_side->hide();
        UpdateTitle();
        return;
    }

    std::vector<ContentsEntry> contents;
    for (const QString& file : archive->Files()) {
        // Only the first .hhc object in the archive's order is used; if it cannot be read the
        // contents stay empty, and the loop stops either way.
        if (!file.endsWith(QStringLiteral(".hhc"), Qt::CaseInsensitive)) continue;
        if (const std::optional<QByteArray> hhc = archive->Read(file))
            contents = ParseContentsSitemap(*hhc);
        break;
    }
    // Without a topic, the one the file names as its own default, else its first contents entry.
    QString topic = where.topic;
    // The system object is read even when a topic was named; it decides the topic only when none
    // was named and the object could be read.
    if (const std::optional<QByteArray> system =
            archive->Read(QString::fromLatin1(kChmSystemObject));
        topic.isEmpty() && system)
        topic = ChmDefaultTopic(*system).value_or(QString());
    if (topic.isEmpty() && !contents.empty()) topic = contents.front().local;

    // The archive is moved into the browser before the search pane is given one, so the pane
    // points at the browser's copy rather than the moved-from local.
    m_browser->SetArchive(std::move(archive), where.file);
    m_search->SetArchive(m_browser->Archive());
    FillContents(contents, nullptr);
    m_contents->expandAll();
    m_side->show();
    // The contents tab is chosen when the sitemap gave at least one entry, otherwise the search
    // tab.
    m_side->setCurrentWidget(m_contents->topLevelItemCount() > 0 ? static_cast<QWidget*>(m_contents)
                                                                 : m_search);
    // Comes after FillContents and expandAll, because it measures the widest title of the fully
    // expanded tree.
    FitContentsPane();

    // Set last, so the sourceChanged it causes selects the matching entry in a tree that is
    // already filled.
    m_browser->setSource(ChmUrl(topic), QTextDocument::HtmlResource);
}

void HelpWindow::FitContentsPane() {
    // Wide enough for the longest title, so no title is cut short; the page keeps the rest.
    auto* splitter = static_cast<QSplitter*>(centralWidget());
    QHeaderView& header = *m_contents->header();
    // Stretching is off while measuring, so the column takes the titles' own width rather than the
    // viewport's; it is switched back on afterwards.
    header.setStretchLastSection(false);
    m_contents->resizeColumnToContents(0);
    // Example: a 300 px column, a 1 px frame and a 15 px scroll bar need 317; with sizes 280 and
    // 960 the splitter becomes 317 and 923.
    const int needed = m_contents->columnWidth(0) + 2 * m_contents->frameWidth() +
                       m_contents->verticalScrollBar()->sizeHint().width();
    header.setStretchLastSection(true);
    const QList<int> sizes = splitter->sizes();
    const int total = sizes.value(0) + sizes.value(1);
    // The pane is only ever widened here, never narrowed.
    if (needed <= sizes.value(0)) return;
    splitter->setSizes({needed, std::max(total - needed, 0)});
}

// Mirrors the sitemap recursively; an entry without a name shows its local path, and one without a
// local path gets no URL, so activating it does nothing.
void HelpWindow::FillContents(const std::vector<ContentsEntry>& entries, QTreeWidgetItem* parent) {
    for (const ContentsEntry& entry : entries) {
        auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(m_contents);
        item->setText(0, entry.name.isEmpty() ? entry.local : entry.name);
        item->setToolTip(0, item->text(0));
        if (!entry.local.isEmpty()) item->setData(0, kUrlRole, ChmUrl(entry.local));
        FillContents(entry.children, item);
    }
}

void HelpWindow::ShowSourceInContents(const QUrl& source) {
    const QString path = source.path();
    for (int i = 0; i < m_contents->topLevelItemCount(); ++i) {
        if (QTreeWidgetItem* item = FindItem(m_contents->topLevelItem(i), path)) {
            // Signals of the tree are blocked while its selection follows the page.
            const QSignalBlocker blocker(m_contents);
            m_contents->setCurrentItem(item);
            return;
        }
    }
    // A page that is not in the contents clears the selection, so no earlier entry stays marked.
    m_contents->setCurrentItem(nullptr);
}

// A page titled "Intro" gives "Intro — " followed by the viewer's name; an untitled page gives the
// viewer's name alone.
void HelpWindow::UpdateTitle() {
    const QString title = m_browser->documentTitle();
    setWindowTitle(title.isEmpty() ? kWindowTitle : title + QStringLiteral(" — ") + kWindowTitle);
}
