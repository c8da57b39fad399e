/*
 * Makes a fresh temporary directory the process's current directory for a ScratchDir's lifetime
 * and restores the earlier one afterwards. It also provides whole-file read and write helpers that
 * throw on any failure.
 */
#include "ScratchDir.h"

#include <QDir>
#include <QFile>
#include <stdexcept>

ScratchDir::ScratchDir() : m_previous(QDir::currentPath()) {
    if (!m_dir.isValid() || !QDir::setCurrent(m_dir.path()))
        throw std::runtime_error("cannot make a scratch directory");
}

ScratchDir::~ScratchDir() { QDir::setCurrent(m_previous); }

QByteArray ReadWholeFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read " + path.toStdString());
    return file.readAll();
}

void WriteWholeFile(const QString& path, const QByteArray& content) {
    QFile file(path);
    // A short write counts as a failure too, not only a refused open.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(content) != content.size())
        throw std::runtime_error("cannot write " + path.toStdString());
}
