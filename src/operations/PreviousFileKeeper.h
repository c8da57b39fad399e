#pragma once

#include <QString>

// Keeps the file that a run is about to replace, beside it under a name of its own, until the
// caller says the new file is wanted; otherwise, at the latest when the keeper ends, the previous
// file is put back. An update that stops before it erases the chip so never costs an earlier
// backup.
class PreviousFileKeeper {
public:
    explicit PreviousFileKeeper(const QString& path);
    ~PreviousFileKeeper();
    PreviousFileKeeper(const PreviousFileKeeper&) = delete;
    PreviousFileKeeper& operator=(const PreviousFileKeeper&) = delete;

    // False when there was a previous file and it could not be set aside.
    bool Ready() const { return m_ready; }
    // Whether a previous file is held aside.
    bool Holds() const { return !m_keptPath.isEmpty(); }
    // The new file is not wanted: the previous one takes its name again. False when it could
    // not; it then stays under the name Release gives.
    bool PutBack();
    // The new file is wanted: the previous one is removed.
    void Discard();
    // The new file is wanted, but the previous one may still be needed: it stays under the
    // name it was kept under, which is given (empty when there was none).
    QString Release();

private:
    QString m_path;
    QString m_keptPath;  // empty when there was nothing to keep
    bool m_ready = true;
};
