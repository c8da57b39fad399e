/*
 * Opening at construction empties any output file an earlier run left.
 */
#include "programmer/ProgrammerOutputFile.h"

ProgrammerOutputFile::ProgrammerOutputFile() : m_file(QStringLiteral("xxstdout.txt")) {
    m_file.open(QIODevice::WriteOnly | QIODevice::Truncate);
}
