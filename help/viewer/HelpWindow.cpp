#include "HelpWindow.h"

#include <QFileInfo>
#include <QHeaderView>
#include <QScrollBar>
#include <QSplitter>
#include <QStyle>
#include <QToolBar>
#include <QTreeWidget>
#include <algorithm>

#include "ErrorPage.h"
#include "HelpBrowser.h"
#include "HelpLocation.h"

namespace {

constexpr int kUrlRole = Qt::UserRole;
const QString kWindowTitle = QStringLiteral("Справка qor");

QTreeWidgetItem* FindItem(QTreeWidgetItem* item, const QString& path) {
    if (item->data(0, kUrlRole).toUrl().path().compare(path, Qt::CaseInsensitive) == 0) return item;
    for (int i = 0; i < item->childCount(); ++i)
        if (QTreeWidgetItem* found = FindItem(item->child(i), path)) return found;
    return nullptr;
}

}  // namespace

HelpWindow::HelpWindow(QWidget* parent)
    : QMainWindow(parent), m_browser(new HelpBrowser), m_contents(new QTreeWidget) {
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

    m_contents->setHeaderLabel(QStringLiteral("Содержание"));
    connect(m_contents, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* item) {
        const QUrl url = item->data(0, kUrlRole).toUrl();
        if (url.isValid() && !url.matches(m_browser->source(), QUrl::None))
            m_browser->setSource(url);
    });
    connect(m_contents, &QTreeWidget::itemClicked, m_contents, &QTreeWidget::itemActivated);
    // The browser's own source() is not yet the new page while this signal is delivered.
    connect(m_browser, &QTextBrowser::sourceChanged, this, [this](const QUrl& source) {
        ShowSourceInContents(source);
        UpdateTitle();
    });

    auto* splitter = new QSplitter;
    splitter->addWidget(m_contents);
    splitter->addWidget(m_browser);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({280, 960});
    setCentralWidget(splitter);
    resize(1240, 720);
}

void HelpWindow::Open(const QString& location) {
    const HelpLocation where = ParseHelpLocation(location);
    m_contents->clear();
    std::optional<ChmArchive> archive = ChmArchive::Open(where.file);
    if (!archive) {
        m_browser->SetArchive(std::nullopt, where.file);
        m_browser->setHtml(QFileInfo::exists(where.file) ? DamagedFilePage(where.file)
                                                         : MissingFilePage(where.file));
        m_contents->hide();
        UpdateTitle();
        return;
    }

    std::vector<ContentsEntry> contents;
    for (const QString& file : archive->Files()) {
        if (!file.endsWith(QStringLiteral(".hhc"), Qt::CaseInsensitive)) continue;
        if (const std::optional<QByteArray> hhc = archive->Read(file))
            contents = ParseContentsSitemap(*hhc);
        break;
    }
    m_browser->SetArchive(std::move(archive), where.file);
    FillContents(contents, nullptr);
    m_contents->expandAll();
    m_contents->setVisible(m_contents->topLevelItemCount() > 0);
    FitContentsPane();

    QString topic = where.topic;
    if (topic.isEmpty() && !contents.empty()) topic = contents.front().local;
    m_browser->setSource(ChmUrl(topic), QTextDocument::HtmlResource);
}

void HelpWindow::FitContentsPane() {
    // Wide enough for the longest title, so no title is cut short; the page keeps the rest.
    auto* splitter = static_cast<QSplitter*>(centralWidget());
    QHeaderView& header = *m_contents->header();
    header.setStretchLastSection(false);
    m_contents->resizeColumnToContents(0);
    const int needed = m_contents->columnWidth(0) + 2 * m_contents->frameWidth() +
                       m_contents->verticalScrollBar()->sizeHint().width();
    header.setStretchLastSection(true);
    const QList<int> sizes = splitter->sizes();
    const int total = sizes.value(0) + sizes.value(1);
    if (needed <= sizes.value(0)) return;
    splitter->setSizes({needed, std::max(total - needed, 0)});
}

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
            const QSignalBlocker blocker(m_contents);
            m_contents->setCurrentItem(item);
            return;
        }
    }
    m_contents->setCurrentItem(nullptr);
}

void HelpWindow::UpdateTitle() {
    const QString title = m_browser->documentTitle();
    setWindowTitle(title.isEmpty() ? kWindowTitle : title + QStringLiteral(" — ") + kWindowTitle);
}
