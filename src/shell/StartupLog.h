#pragma once

#include <QFile>
#include <QString>

// "qor.log" in the current directory: three lines per start, appended.
// A log that cannot be opened or written is skipped; it never stops the program.
class StartupLog {
public:
    static constexpr const char* kFileName = "qor.log";

    void Open();
    void WriteLine(const QString& line);  // adds the CR LF line end
    void Close();

private:
    QFile m_file;
};
