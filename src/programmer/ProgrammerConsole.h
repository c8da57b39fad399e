#pragma once

#include <QWidget>

class QPlainTextEdit;
class QPushButton;

// The programmer's console: what it prints, live, and a button that ends a programmer that
// hangs. It closes when the programmer ends, so closing it by hand asks for an abort as well.
class ProgrammerConsole : public QWidget {
    Q_OBJECT
public:
    ProgrammerConsole(QWidget* owner, const QString& commandLine);

    // Callers hand over output in batches (see OutputTail): each call lays the text out anew.
    void AppendOutput(const QString& text);
    QPushButton* AbortButton() const { return m_abort; }

signals:
    void AbortRequested();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QPlainTextEdit* m_output;
    QPushButton* m_abort;
};
