/*
 * Sets an existing regular file aside under a unique sibling name, then later restores it, deletes
 * it or hands it over. The destructor calls PutBack, so unless Discard or Release comes first, the
 * previous file returns to its path. Ready turns false only when setting aside fails.
 */
#include "operations/PreviousFileKeeper.h"

#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <cstdlib>
#include <utility>

PreviousFileKeeper::PreviousFileKeeper(const QString& path) : m_path(path) {
    const QFileInfo info(path);
    if (!info.exists() || !info.isFile()) return;
    // A name no other file has, in the same directory so that moving is a rename.
    QByteArray kept = QFile::encodeName(path) + ".qor-previous-XXXXXX";
    // mkstemp fills in the XXXXXX part and creates an empty file that reserves the name; the
    // rename below then replaces that placeholder.
    const int placeholder = ::mkstemp(kept.data());
    if (placeholder < 0) {
        m_ready = false;
        return;
    }
    ::close(placeholder);
    if (std::rename(QFile::encodeName(path).constData(), kept.constData()) != 0) {
        ::unlink(kept.constData());
        m_ready = false;
        return;
    }
    m_keptPath = QFile::decodeName(kept);
}

PreviousFileKeeper::~PreviousFileKeeper() { PutBack(); }

bool PreviousFileKeeper::PutBack() {
    if (m_keptPath.isEmpty()) return true;
    // rename replaces whatever new file now holds the path.
    if (std::rename(QFile::encodeName(m_keptPath).constData(),
                    QFile::encodeName(m_path).constData()) != 0)
        return false;
    m_keptPath.clear();
    return true;
}

void PreviousFileKeeper::Discard() {
    if (m_keptPath.isEmpty()) return;
    QFile::remove(m_keptPath);
    m_keptPath.clear();
}

QString PreviousFileKeeper::Release() { return std::exchange(m_keptPath, QString()); }
