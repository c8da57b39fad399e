/*
 * The search tab: the field's Enter and the button both run Search, which lists the pages of the
 * borrowed archive that hold every typed word. Each item carries its page's chm: URL, and clicking
 * or activating it emits TopicChosen with that URL. SetArchive swaps the archive and drops the old
 * results.
 */
#include "SearchPane.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "HelpLocation.h"
#include "HelpSearch.h"

namespace {

constexpr int kTopicRole = Qt::UserRole;

}  // namespace

SearchPane::SearchPane(QWidget* parent)
    : QWidget(parent), m_field(new QLineEdit), m_results(new QListWidget) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(new QLabel(QStringLiteral("Слово или слова для поиска по всем разделам:")));
    auto* row = new QHBoxLayout;
    auto* start = new QPushButton(QStringLiteral("Найти"));
    row->addWidget(m_field, 1);
    row->addWidget(start);
    layout->addLayout(row);
    layout->addWidget(m_results, 1);
    connect(m_field, &QLineEdit::returnPressed, this, &SearchPane::Search);
    connect(start, &QPushButton::clicked, this, &SearchPane::Search);
    connect(m_results, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
        const QUrl topic = item->data(kTopicRole).toUrl();
        if (topic.isValid()) emit TopicChosen(topic);
    });
    // A single click counts as activation, so one click opens a hit.
    connect(m_results, &QListWidget::itemClicked, m_results, &QListWidget::itemActivated);
}

void SearchPane::SetArchive(const ChmArchive* archive) {
    m_archive = archive;
    m_results->clear();
}

void SearchPane::Search() {
    m_results->clear();
    // Blank input leaves the list empty, without even the line that says nothing was found.
    if (m_field->text().trimmed().isEmpty()) return;
    // With no archive set, any non-blank query lists only the line that says nothing was found.
    const std::vector<HelpSearchHit> hits =
        m_archive ? SearchHelpPages(*m_archive, m_field->text()) : std::vector<HelpSearchHit>();
    for (const HelpSearchHit& hit : hits) {
        auto* item = new QListWidgetItem(hit.title, m_results);
        item->setToolTip(hit.title);
        item->setData(kTopicRole, ChmUrl(hit.path));
    }
    if (hits.empty()) {
        auto* none =
            new QListWidgetItem(QStringLiteral("Ни в одном разделе нет этих слов."), m_results);
        // That line cannot be selected or activated, and it carries no URL, so it never leads to
        // TopicChosen.
        none->setFlags(Qt::NoItemFlags);
    }
}
