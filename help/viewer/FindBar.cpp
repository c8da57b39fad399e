/*
 * Finds text in the given QTextBrowser. The buttons and Enter call Find, which searches from the
 * browser's cursor. When nothing is left in that direction, Find moves the cursor to the other end
 * of the page and tries once more. If that fails too, it restores the cursor and reports no match
 * in m_result. The bar starts hidden: Start shows it, and Finish hides it and returns the focus.
 */
#include "FindBar.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTextBrowser>
#include <QToolButton>

FindBar::FindBar(QTextBrowser* browser, QWidget* parent)
    : QWidget(parent), m_browser(browser), m_field(new QLineEdit), m_result(new QLabel) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->addWidget(new QLabel(QStringLiteral("Найти на странице:")));
    m_field->setClearButtonEnabled(true);
    layout->addWidget(m_field, 1);
    auto* previous = new QToolButton;
    previous->setText(QStringLiteral("Назад"));
    previous->setToolTip(QStringLiteral("Предыдущее совпадение (Shift+F3)"));
    auto* next = new QToolButton;
    next->setText(QStringLiteral("Далее"));
    next->setToolTip(QStringLiteral("Следующее совпадение (F3 или Enter)"));
    layout->addWidget(previous);
    layout->addWidget(next);
    layout->addWidget(m_result);
    connect(previous, &QToolButton::clicked, this, &FindBar::FindPrevious);
    connect(next, &QToolButton::clicked, this, &FindBar::FindNext);
    // Enter finds the next match, Shift+Enter the one before.
    connect(m_field, &QLineEdit::returnPressed, this,
            [this] { Find(QApplication::keyboardModifiers() & Qt::ShiftModifier); });
    // Any edit clears the previous result, so a stale "not found" does not stay beside new text.
    connect(m_field, &QLineEdit::textEdited, m_result, &QLabel::clear);
    hide();
}

void FindBar::Start() {
    show();
    m_field->setFocus(Qt::ShortcutFocusReason);
    m_field->selectAll();
}

void FindBar::FindNext() { Find(false); }

void FindBar::FindPrevious() { Find(true); }

void FindBar::Finish() {
    hide();
    m_browser->setFocus(Qt::ShortcutFocusReason);
}

void FindBar::Find(bool backward) {
    const QString text = m_field->text();
    // With an empty field there is nothing to search, so the bar is only shown and focused.
    if (text.isEmpty()) {
        Start();
        return;
    }
    show();
    const QTextDocument::FindFlags flags =
        backward ? QTextDocument::FindBackward : QTextDocument::FindFlags();
    if (m_browser->find(text, flags)) {
        m_result->clear();
        return;
    }
    // Round the end of the page to its other end, as readers expect.
    QTextCursor cursor = m_browser->textCursor();
    // The cursor is kept so a search that fails from both ends leaves the page's selection where
    // it was.
    const QTextCursor before = cursor;
    // A backward search wraps to the end of the page, a forward one to the start.
    cursor.movePosition(backward ? QTextCursor::End : QTextCursor::Start);
    m_browser->setTextCursor(cursor);
    if (m_browser->find(text, flags)) {
        // A match found after wrapping is reported so the reader knows the search went round the
        // page.
        m_result->setText(backward ? QStringLiteral("С конца страницы")
                                   : QStringLiteral("С начала страницы"));
        return;
    }
    m_browser->setTextCursor(before);
    m_result->setText(QStringLiteral("Не найдено"));
}
