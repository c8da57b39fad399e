#pragma once

#include <QFile>

// "xxstdout.txt" in the current directory, created or emptied when an operation starts and
// held until it ends. Nothing reads it; callers that report a failure to create it ask IsOpen.
class ProgrammerOutputFile {
public:
    ProgrammerOutputFile();
    ProgrammerOutputFile(const ProgrammerOutputFile&) = delete;
    ProgrammerOutputFile& operator=(const ProgrammerOutputFile&) = delete;

    bool IsOpen() const { return m_file.isOpen(); }

private:
    QFile m_file;  // closed by its destructor on every path out of the operation
};
