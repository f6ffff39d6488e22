#pragma once

// The password checks of every login (binary and JSON logins, Basic authorization, directory
// logins), given to Qt's global thread pool at most one per pool thread at a time, so that one
// client's flood cannot starve the others:
// - fair: each client (a connection) has its own queue and at most one running check; a free
//   thread goes to the waiting client served longest ago (one never served first, in order of
//   arrival), so another user's check waits about one check time;
// - tied to the client: the checks waiting for a connection (binary socket or HTTP connection)
//   are dropped the moment it goes, so a client that leaves leaves no work behind;
// - bounded: at most Limits::maxWaiting checks wait in all and maxWaitingPerAddress per address;
//   a login past either bound, and one whose password is longer than MaxPasswordLength, is
//   failed without a check (the last counts as a wrong password);
// - throttled, without locking anyone out (counts by account and by address; an IPv6 address
//   counts by its /64): after freeFailures wrong passwords for an account from an address, that
//   account's next check from that address waits firstDelayMs, doubling with each further
//   failure up to maxDelayMs, counted from the last failure. After addressFreeFailures from an
//   address, its logins to accounts that never logged in from it wait the same way; after
//   accountFreeFailures for an account from anywhere, its logins from addresses it never logged
//   in from wait too. A name that is no account counts as a wrong password of that name. A
//   success clears the account's counts (all addresses, and on its own address) and remembers
//   the address as the account's; it clears nothing of the address's count. A login that no
//   delay applies to is checked ahead of delayed ones. The wait is a timer: it holds no pool
//   thread. One warning is logged per failed login, and one when an account or address becomes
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
        int addressFreeFailures = 20;
        int accountFreeFailures = 5;
    };

    struct Limits
    {
        int maxWaiting = 4096;
        int maxWaitingPerAddress = 256;
        // Directory checks wait on the directory, not on a pool thread.
        int maxRunningDirectoryChecks = 32;
    };

    // Far above any real password and its 40-digit hash form.
    static constexpr int MaxPasswordLength = 1024;

    // Who asks: `key` tells the client's queue, `address` is where it comes from, and the checks
    // waiting for the client are dropped when `owner` (its connection) is destroyed.
    struct Client
    {
        QByteArray key;
        QHostAddress address;
        QObject* owner = nullptr;
    };

    enum class Way { Binary, Json, Basic, Directory };

    struct Attempt
    {
        Client client;
        Way way = Way::Binary;
        // The account's name as stored; for a name that is no account, as typed.
        QString userName;
        bool isAccount = true;
        qsizetype passwordLength = 0;
    };

    // What an asynchronous check (directory) found.
    enum class Verdict { Matches, WrongPassword, NoSuchUser, NoVerdict };
    // What `done` is told: the check matched; failed (wrong, no account, too long, or refused
    // by a bound); or was dropped because its client went.
    enum class Result { Matches, Failed, Dropped };

    // The throttle of queues made from now on; KORVEL_LOGIN_THROTTLE
    // ("freeFailures,firstDelayMs,maxDelayMs[,addressFreeFailures[,accountFreeFailures]]")
    // sets it at start-up.
    static void setDefaultThrottle(const Throttle& throttle);
    static Throttle defaultThrottle();
    // Tests lower them.
    static void setDefaultLimits(const Limits& limits);
    static Limits defaultLimits();
    void setLimits(const Limits& limits) { m_limits = limits; }

    explicit PasswordCheckQueue(QObject* parent);
    ~PasswordCheckQueue() override;

    // Runs `check` (true: the password matches) on a pool thread in the client's turn, then
    // `done` on the main thread, at the earliest on the next turn of the event loop; nothing is
    // called once `context` is gone.
    void enqueue(const Attempt& attempt, std::function<bool()> check, QObject* context,
                 std::function<void(Result)> done);
    // Calls `start` on the main thread in the client's turn; the check then calls the verdict
    // function it is given, once, and the queue calls `done`. NoVerdict (the directory could not
    // tell) counts neither way.
    void enqueueAsync(const Attempt& attempt, std::function<void(std::function<void(Verdict)>)> start,
                      QObject* context, std::function<void(Result)> done);

    // Checks waiting (throttled or for a thread) and running.
    int waitingCount() const { return m_waiting; }
    int runningCount() const { return m_running; }

    // The throttle's address key: IPv4 (also mapped) as is, IPv6 as its /64.
    static QString addressKey(const QHostAddress& address);

private:
    struct Entry
    {
        enum class Kind { None, Pool, Directory };
        Kind kind = Kind::None;
        QString userName;
        QString account;
        QString address;
        QString shownAddress;
        Way way = Way::Binary;
        bool isAccount = true;
        bool isTooLong = false;
        std::function<bool()> check;
        std::function<void(std::function<void(Verdict)>)> asyncCheck;
        QPointer<QObject> context;
        std::function<void(Result)> done;
    };
    struct ClientQueue
    {
        std::deque<Entry> entries;
        QString address;
        bool isRunning = false;
        quint64 arrival = 0;
        quint64 lastServed = 0;
        QPointer<QObject> owner;
        QMetaObject::Connection ownerWatch;
    };
    struct Failures
    {
        int count = 0;
        qint64 lastMs = 0;
    };
    using Table = QHash<QString, Failures>;

    void add(const Attempt& attempt, Entry entry);
    void refuse(Entry entry);
    void dropClient(const QByteArray& key);
    void uncountWaiting(const QString& address, int count);
    void eraseIfIdle(std::map<QByteArray, ClientQueue>::iterator it);
    void pump();
    void start(const QByteArray& key, ClientQueue& queue);
    void onFinished(const QByteArray& key, const Entry& entry, Verdict verdict);
    // 0: no delay applies; else the time from which the check may run.
    qint64 notBefore(const Entry& entry) const;
    qint64 retryAt(const Table& table, const QString& key, int freeFailures) const;
    void recordFailure(Table& table, const QString& key, int freeFailures, const QString& what);
    void remember(Table& table, const QString& key);
    static void forgetOld(Table& table, qint64 now, qint64 forgetAfterMs);

    Throttle m_throttle;
    Limits m_limits;
    QElapsedTimer m_clock;
    std::map<QByteArray, ClientQueue> m_clients;
    QHash<QString, int> m_waitingByAddress;
    int m_waiting = 0;
    quint64 m_arrivals = 0;
    quint64 m_starts = 0;
    // Keys: account and address ("account\naddress"), address, account.
    Table m_pairFailures;
    Table m_addressFailures;
    Table m_accountFailures;
    // Account and address of successful logins.
    Table m_knownAddresses;
    // Addresses (and "" for the total) whose refusal was logged, until none of theirs wait (the
    // total: until it is under its bound).
    QHash<QString, bool> m_refusalLogged;
    QTimer* m_wakeTimer;
    int m_running = 0;
    int m_runningPool = 0;
    int m_runningDirectory = 0;
};
