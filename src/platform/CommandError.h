#pragma once

#include <QString>
#include <stdexcept>

// A command that cannot go on throws this; the dialog's dispatch ends the command and shows
// the standard error report with the text.
class CommandError : public std::runtime_error {
public:
    explicit CommandError(const QString& text)
        : std::runtime_error(text.toStdString()), m_text(text) {}
    const QString& Text() const { return m_text; }

private:
    QString m_text;
};

// An argument out of its range, such as a column past the end of a text line.
class InvalidArgumentError : public CommandError {
public:
    using CommandError::CommandError;
};
