#include "programmer/ProgrammerConsole.h"

#include <QCloseEvent>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include "programmer/OutputTail.h"

ProgrammerConsole::ProgrammerConsole(QWidget* owner, const QString& commandLine)
    : QWidget(owner, Qt::Window),
      m_output(new QPlainTextEdit(this)),
      m_abort(new QPushButton(QStringLiteral("Прервать"), this)) {
    setWindowTitle(commandLine);
    m_output->setReadOnly(true);
    m_output->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_output->setLineWrapMode(QPlainTextEdit::NoWrap);
    // The oldest lines go, so a programmer that prints without end keeps qor's memory bounded.
    m_output->setMaximumBlockCount(OutputTail::kMaxLines);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_abort);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_output);
    layout->addLayout(buttons);
    resize(640, 360);
    // Over the window that started the run, where the user is looking.
    if (owner) move(owner->window()->geometry().center() - rect().center());

    connect(m_abort, &QPushButton::clicked, this, &ProgrammerConsole::AbortRequested);
}

void ProgrammerConsole::AppendOutput(const QString& text) {
    if (text.isEmpty()) return;
    // insertPlainText keeps partial lines together; stay at the end so new output shows.
    m_output->moveCursor(QTextCursor::End);
    m_output->insertPlainText(text);
    m_output->verticalScrollBar()->setValue(m_output->verticalScrollBar()->maximum());
}

void ProgrammerConsole::closeEvent(QCloseEvent* event) {
    event->ignore();
    emit AbortRequested();
}
