#pragma once

// Turns the signals with which a system asks a program to end (SIGTERM from `kill` or a parent's
// QProcess::terminate, SIGINT from Ctrl+C, SIGHUP from a closed terminal) into a Qt signal on the
// thread that owns the notifier, so the program quits through its event loop and shuts down in
// order instead of dying inside a signal handler.
//
// The handler only writes the signal number into a socket pair (async-signal-safe); a
// QSocketNotifier reads it on the owner's event loop. A signal that arrives before the loop runs
// waits in the socket and is reported on the loop's first turn.
//
// One notifier per process at a time, created and destroyed on the main thread. While it exists
// it owns the three signals; its destructor restores the actions that were there before.

#include <QObject>

class QSocketNotifier;

class QuitSignalNotifier : public QObject
{
    Q_OBJECT

public:
    // Refuses (logs critical, reports nothing) when another notifier exists or the socket pair
    // cannot be made; isActive() tells.
    explicit QuitSignalNotifier(QObject* parent = nullptr);
    ~QuitSignalNotifier() override;

    bool isActive() const { return m_notifier != nullptr; }

    // SIGTERM, SIGINT and SIGHUP.
    static QList<int> quitSignals();

Q_SIGNALS:
    // Once per signal received, in arrival order.
    void quitRequested(int signalNumber);

private:
    Q_DISABLE_COPY_MOVE(QuitSignalNotifier)

    void onReadable();

    QSocketNotifier* m_notifier = nullptr;
};
