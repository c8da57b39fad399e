#pragma once

#include <QObject>

class QSocketNotifier;

// Turns SIGTERM, SIGINT and SIGHUP into a Qt signal on the main thread, where qor can end
// cleanly: the handler only writes the signal's number into a pipe that the event loop watches.
// One object at a time; while it lives, the three signals no longer end the process by themselves.
class TerminationSignals : public QObject {
    Q_OBJECT
public:
    TerminationSignals();
    ~TerminationSignals() override;

signals:
    void Received(int signal);

private:
    void Drain();

    QSocketNotifier* m_notifier = nullptr;
};
