#pragma once

// The password checks of every login (binary and JSON logins, Basic authorization), given to Qt's
// global thread pool at most one per pool thread at a time, so that one client's flood cannot
// starve the others:
// - fair: each client (a connection) has its own queue and at most one running check; a free
//   thread goes to the waiting client served longest ago (one never served first, in order of
//   arrival), so another user's check waits about one check time;
// - throttled: after FreeFailures wrong passwords for an account, or from an address, the next
//   check of that account or address waits FirstDelayMs, doubling with each further failure up
//   to MaxDelayMs, counted from the last failure. A success resets both counts. The wait is a
//   timer: it holds no pool thread. One warning is logged when an account or address becomes
//   throttled, not one per attempt; counts are forgotten an hour after their last failure.
// - quit: deleting the queue drops the waiting checks without an answer; only the running ones
//   (at most one per pool thread) are left for the application's end to wait for.
// Main thread only, apart from the checks themselves.

#include <QElapsedTimer>
#include <QHash>
#include <QHostAddress>
#include <QObject>
#include <QPointer>

#include <deque>
#include <functional>
#include <map>

class QTimer;

class PasswordCheckQueue : public QObject
{
    Q_OBJECT

public:
    struct Throttle
    {
        int freeFailures = 5;
        qint64 firstDelayMs = 1000;
        qint64 maxDelayMs = 30000;
    };

    // Who asks: `key` tells the client's queue (a connection), `address` is where it comes from.
    struct Client
    {
        QByteArray key;
        QHostAddress address;
    };

    // The throttle of queues made from now on; KORVEL_LOGIN_THROTTLE
    // ("freeFailures,firstDelayMs,maxDelayMs") sets it at start-up.
    static void setDefaultThrottle(const Throttle& throttle);
    static Throttle defaultThrottle();

    explicit PasswordCheckQueue(QObject* parent);
    ~PasswordCheckQueue() override;

    // Runs `check` (true: the password matches) on a pool thread in the client's turn, then
    // `done` with its result on the main thread; nothing is called once `context` is gone, and a
    // check whose context went before its turn is dropped. `accountName` only names the account
    // in the throttle's log line.
    void enqueue(const Client& client, qint64 accountId, const QString& accountName, std::function<bool()> check,
                 QObject* context, std::function<void(bool matches)> done);

    // Checks waiting (throttled or for a thread) and running.
    int waitingCount() const;
    int runningCount() const { return m_running; }

private:
    struct Entry
    {
        qint64 accountId = -1;
        QString accountName;
        QString address;
        std::function<bool()> check;
        QPointer<QObject> context;
        std::function<void(bool)> done;
    };
    struct ClientQueue
    {
        std::deque<Entry> entries;
        bool isRunning = false;
        quint64 arrival = 0;
        quint64 lastServed = 0;
    };
    struct Failures
    {
        int count = 0;
        qint64 lastMs = 0;
    };

    void pump();
    void start(const QByteArray& key, ClientQueue& queue);
    void onFinished(const QByteArray& key, const Entry& entry, bool matches);
    qint64 notBefore(const Entry& entry) const;
    qint64 retryAt(const Failures* failures) const;
    template <typename Key>
    void recordFailure(QHash<Key, Failures>& table, const Key& key, const QString& what);
    template <typename Key>
    void forgetOld(QHash<Key, Failures>& table);

    Throttle m_throttle;
    QElapsedTimer m_clock;
    std::map<QByteArray, ClientQueue> m_clients;
    quint64 m_arrivals = 0;
    quint64 m_starts = 0;
    QHash<qint64, Failures> m_accountFailures;
    QHash<QString, Failures> m_addressFailures;
    QTimer* m_wakeTimer;
    int m_running = 0;
};
