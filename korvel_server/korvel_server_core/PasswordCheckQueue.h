#pragma once

// The password checks of every login (binary and JSON logins, Basic authorization, directory
// logins), given to Qt's global thread pool at most one per pool thread at a time, so that one
// client's flood cannot starve the others. Three parts under login_throttle/: the policy says how
// long a login must wait (LoginThrottlePolicy), the known pairs tell an account's own addresses
// across restarts (KnownLoginPairs), the fair queue says who goes next (FairLoginQueue). Here:
// - fair: turns go round the addresses, then round the connections of an address; a connection
//   has at most one running check. A login that no delay applies to goes ahead of delayed ones,
//   and the last pool thread is kept for it. It starts while its pair, account and address stay
//   below their free failures counting the checks under way as failures to come (a known
//   account-address pair only its pair's), else it waits for the next of the address's checks to
//   end: an office's logins behind one address run side by side, and an address's failures
//   never pass its free ones unseen. The delayed checks of an address run one at a time, and
//   only while no other check of the address runs, so each sees the failures before it;
// - tied to the client: the checks waiting for a connection (binary socket or HTTP connection)
//   are dropped the moment it goes, so a client that leaves leaves no work behind;
// - bounded: of the logins past their free failures when they come, counting the checks
//   waiting and under way as failures to come, at most Limits::maxWaiting wait in all and
//   maxWaitingPerAddress per address; a further one is refused at once as the server's failure
//   (Refused), never as a wrong password. A login within them is never refused for a full
//   queue: there are at most as many as the free failures allow. A check that starts within
//   the free failures takes one of its address's places within them, whichever login it is:
//   the connections' checks start out of the order they came in, and an address's count must
//   not drop while the logins that came within its free failures still wait. A password longer
//   than MaxPasswordLength is failed without a check (a wrong password);
// - the wait is a timer: it holds no pool thread. One warning is logged per failed login, and one
//   when an account or address becomes throttled, not one per attempt;
// - quit: deleting the queue drops the waiting checks without an answer; only the running ones
//   (at most one per pool thread) are left for the application's end to wait for.
// Main thread only, apart from the checks themselves.

#include <korvel_server_core/login_throttle/FairLoginQueue.h>
#include <korvel_server_core/login_throttle/KnownLoginPairs.h>
#include <korvel_server_core/login_throttle/LoginThrottlePolicy.h>

#include <QElapsedTimer>
#include <QHash>
#include <QHostAddress>
#include <QObject>
#include <QPointer>

#include <deque>
#include <functional>
#include <map>
#include <memory>

class KnownLoginPairDao;
class QTimer;

class PasswordCheckQueue : public QObject
{
    Q_OBJECT

public:
    using Throttle = LoginThrottlePolicy::Rules;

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
    // What `done` is told: the check matched; failed (wrong, no account, too long); was refused
    // unchecked by a bound (the server's failure, not the password's); or was dropped because
    // its client went.
    enum class Result { Matches, Failed, Refused, Dropped };

    // The throttle of queues made from now on; KORVEL_LOGIN_THROTTLE
    // ("freeFailures,firstDelayMs,maxDelayMs[,addressFreeFailures[,accountFreeFailures]]")
    // sets it at start-up.
    static void setDefaultThrottle(const Throttle& throttle);
    static Throttle defaultThrottle();
    // Tests lower them.
    static void setDefaultLimits(const Limits& limits);
    static Limits defaultLimits();
    void setLimits(const Limits& limits) { m_limits = limits; }

    // Without a DAO the known pairs are kept in memory only.
    explicit PasswordCheckQueue(QObject* parent, KnownLoginPairDao* knownPairDao = nullptr);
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
    using Tier = FairLoginQueue::Tier;
    using Resource = FairLoginQueue::Resource;

    struct Entry
    {
        QString userName;
        QString account;
        QString address;
        QString shownAddress;
        Way way = Way::Binary;
        bool isAccount = true;
        bool isTooLong = false;
        // Past the free failures when it came: counted against the bounds, and dropped as one
        // of its address's counted checks.
        bool isCounted = false;
        Resource resource = Resource::None;
        std::function<bool()> check;
        std::function<void(std::function<void(Verdict)>)> asyncCheck;
        QPointer<QObject> context;
        std::function<void(Result)> done;
    };
    struct ClientQueue
    {
        std::deque<Entry> entries;
        bool isRunning = false;
        quint64 ticket = 0;
        QPointer<QObject> owner;
        QMetaObject::Connection ownerWatch;
    };
    using Clients = std::map<QByteArray, ClientQueue>;
    // Checks by account on address, by address and by account: failures they may bring.
    struct Counts
    {
        QHash<QString, int> byPair;
        QHash<QString, int> byAddress;
        QHash<QString, int> byAccount;

        LoginThrottlePolicy::Pending of(const Entry& entry) const;
        void add(const Entry& entry);
        void remove(const Entry& entry);
    };

    void add(const Attempt& attempt, Entry entry);
    void refuse(Entry entry);
    void dropClient(const QByteArray& key);
    // The check no longer waits (started, dropped or discarded); `isFree`: it goes as one of its
    // address's logins within their free failures (else as one past them), if any is left.
    void uncountWaiting(const Entry& entry, bool isFree);
    void eraseIfIdle(Clients::iterator it);
    // Offers the client's next check to the fair queue.
    void schedule(Clients::iterator it);
    void pump();
    bool hasRoom(Tier tier, Resource resource, int threads) const;
    // False when the turn was stale or its check must wait longer.
    bool tryStart(Tier tier, const FairLoginQueue::Turn& turn, qint64 now);
    void start(const QByteArray& key, ClientQueue& queue, bool isFree);
    void onFinished(const QByteArray& key, const Entry& entry, Verdict verdict);
    void armWakeTimer(qint64 now);

    std::unique_ptr<KnownLoginPairs> m_knownPairs;
    LoginThrottlePolicy m_policy;
    FairLoginQueue m_fair;
    Limits m_limits;
    QElapsedTimer m_clock;
    Clients m_clients;
    // An address's waiting checks within their free failures and past them (counted): what the
    // bounds count.
    struct AddressWaiting
    {
        int free = 0;
        int counted = 0;
    };
    QHash<QString, AddressWaiting> m_waitingByAddress;
    int m_counted = 0;
    int m_waiting = 0;
    // Checks waiting or running: whether a new one is counted.
    Counts m_pending;
    // Checks running: whether the next one may start beside them.
    Counts m_underWay;
    // Addresses (and "" for the total) whose refusal was logged, until they are under their bound.
    QHash<QString, bool> m_refusalLogged;
    QTimer* m_wakeTimer;
    int m_running = 0;
    int m_runningPool = 0;
    int m_runningDirectory = 0;
};
