#include "PasswordCheckQueue.h"

#include <QCoreApplication>
#include <QDebug>
#include <QScopeGuard>
#include <QThreadPool>
#include <QTimer>

#include <algorithm>
#include <limits>
#include <tuple>

namespace
{
PasswordCheckQueue::Throttle s_defaultThrottle;
PasswordCheckQueue::Limits s_defaultLimits;

constexpr qint64 kForgetAfterMs = 3600 * 1000;
constexpr qint64 kForgetKnownAddressAfterMs = qint64(90) * 24 * 3600 * 1000;
// Beyond this many remembered keys in a table the oldest make room.
constexpr int kMaxRemembered = 100000;
// A user name in a log line: enough to recognise it, never a line of its own.
constexpr int kMaxShownNameLength = 64;

QString wayName(PasswordCheckQueue::Way way)
{
    switch (way) {
    case PasswordCheckQueue::Way::Binary:
        return QStringLiteral("binary");
    case PasswordCheckQueue::Way::Json:
        return QStringLiteral("JSON");
    case PasswordCheckQueue::Way::Basic:
        return QStringLiteral("Basic");
    case PasswordCheckQueue::Way::Directory:
        return QStringLiteral("directory");
    }
    return QString();
}

// Quoted, control characters and quotes escaped, cut to a bounded length.
QString shownName(const QString& name)
{
    QString shown = QStringLiteral("\"");
    for (qsizetype i = 0; i < name.size() && i < kMaxShownNameLength; ++i) {
        const QChar c = name.at(i);
        if (c == u'"' || c == u'\\')
            shown += u'\\' + QString(c);
        else if (c.isPrint())
            shown += c;
        else
            shown += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
    }
    shown += u'"';
    if (name.size() > kMaxShownNameLength)
        shown += QStringLiteral(" (cut from %1 characters)").arg(name.size());
    return shown;
}

QString shownAddress(const QHostAddress& address)
{
    bool isV4 = false;
    const quint32 v4 = address.toIPv4Address(&isV4);
    return isV4 ? QHostAddress(v4).toString() : address.toString();
}

QString pairKey(const QString& account, const QString& address)
{
    return account + u'\n' + address;
}
}

void PasswordCheckQueue::setDefaultThrottle(const Throttle& throttle)
{
    s_defaultThrottle = throttle;
}

PasswordCheckQueue::Throttle PasswordCheckQueue::defaultThrottle()
{
    return s_defaultThrottle;
}

void PasswordCheckQueue::setDefaultLimits(const Limits& limits)
{
    s_defaultLimits = limits;
}

PasswordCheckQueue::Limits PasswordCheckQueue::defaultLimits()
{
    return s_defaultLimits;
}

QString PasswordCheckQueue::addressKey(const QHostAddress& address)
{
    bool isV4 = false;
    const quint32 v4 = address.toIPv4Address(&isV4);
    if (isV4)
        return QHostAddress(v4).toString();
    if (address.protocol() != QAbstractSocket::IPv6Protocol)
        return address.toString();
    // One holder of a /64 has all its 2^64 addresses.
    Q_IPV6ADDR bytes = address.toIPv6Address();
    std::fill(bytes.c + 8, bytes.c + 16, quint8(0));
    return QHostAddress(bytes).toString() + QStringLiteral("/64");
}

PasswordCheckQueue::PasswordCheckQueue(QObject* parent)
    : QObject(parent), m_throttle(s_defaultThrottle), m_limits(s_defaultLimits), m_wakeTimer(new QTimer(this))
{
    m_clock.start();
    m_wakeTimer->setSingleShot(true);
    connect(m_wakeTimer, &QTimer::timeout, this, &PasswordCheckQueue::pump);
}

PasswordCheckQueue::~PasswordCheckQueue()
{
    if (m_waiting > 0 || m_running > 0)
        qInfo().noquote() << "Quit:" << m_waiting << "waiting password checks dropped," << m_running << "running";
    for (auto& [key, queue] : m_clients)
        disconnect(queue.ownerWatch);
    m_clients.clear();
}

void PasswordCheckQueue::enqueue(const Attempt& attempt, std::function<bool()> check, QObject* context,
                                 std::function<void(Result)> done)
{
    Entry entry;
    entry.check = std::move(check);
    entry.context = context;
    entry.done = std::move(done);
    add(attempt, std::move(entry));
}

void PasswordCheckQueue::enqueueAsync(const Attempt& attempt, std::function<void(std::function<void(Verdict)>)> start,
                                      QObject* context, std::function<void(Result)> done)
{
    Entry entry;
    entry.asyncCheck = std::move(start);
    entry.context = context;
    entry.done = std::move(done);
    add(attempt, std::move(entry));
}

void PasswordCheckQueue::add(const Attempt& attempt, Entry entry)
{
    entry.userName = attempt.userName;
    entry.account = attempt.userName;
    entry.address = addressKey(attempt.client.address);
    entry.shownAddress = shownAddress(attempt.client.address);
    entry.way = attempt.way;
    entry.isAccount = attempt.isAccount;
    // Neither checked nor kept: such a password only fails.
    entry.isTooLong = attempt.passwordLength > MaxPasswordLength;
    if (entry.isTooLong || !entry.isAccount) {
        entry.check = nullptr;
        entry.asyncCheck = nullptr;
    }
    const int fromAddress = m_waitingByAddress.value(entry.address);
    if (m_waiting >= m_limits.maxWaiting || fromAddress >= m_limits.maxWaitingPerAddress) {
        const bool isTotal = m_waiting >= m_limits.maxWaiting;
        const QString logKey = isTotal ? QString() : entry.address;
        if (!m_refusalLogged.value(logKey)) {
            m_refusalLogged.insert(logKey, true);
            if (isTotal)
                qWarning().noquote() << "Logins are refused at once:" << m_waiting << "password checks wait.";
            else
                qWarning().noquote() << "Logins from the address" << entry.address << "are refused at once:"
                                     << fromAddress << "of its password checks wait.";
        }
        refuse(std::move(entry));
        return;
    }

    auto [it, isNew] = m_clients.try_emplace(attempt.client.key);
    ClientQueue& queue = it->second;
    if (isNew) {
        queue.arrival = ++m_arrivals;
        queue.address = entry.address;
    }
    // A key may come back with a new owner (a new socket at a freed address) while its last
    // check still runs.
    if (attempt.client.owner && queue.owner != attempt.client.owner) {
        disconnect(queue.ownerWatch);
        queue.owner = attempt.client.owner;
        queue.ownerWatch = connect(attempt.client.owner, &QObject::destroyed, this,
                                   [this, key = attempt.client.key] { dropClient(key); });
    }
    // A client keeps the address it came with: its key is its connection.
    entry.address = queue.address;
    ++m_waiting;
    ++m_waitingByAddress[entry.address];
    queue.entries.push_back(std::move(entry));
    pump();
}

void PasswordCheckQueue::refuse(Entry entry)
{
    QTimer::singleShot(0, this, [context = entry.context, done = std::move(entry.done)] {
        if (context && done)
            done(Result::Failed);
    });
}

void PasswordCheckQueue::dropClient(const QByteArray& key)
{
    const auto it = m_clients.find(key);
    if (it == m_clients.end())
        return;
    ClientQueue& queue = it->second;
    std::deque<Entry> dropped;
    dropped.swap(queue.entries);
    uncountWaiting(queue.address, int(dropped.size()));
    const QString address = queue.address;
    if (!queue.isRunning)
        m_clients.erase(it);
    if (dropped.empty())
        return;
    qInfo().noquote() << "Dropped" << dropped.size() << "waiting password checks of a closed connection from"
                      << address + QStringLiteral(";") << m_waiting << "password checks wait.";
    // Told on a later turn: the connection is going away right now.
    for (Entry& entry : dropped) {
        QTimer::singleShot(0, this, [context = entry.context, done = std::move(entry.done)] {
            if (context && done)
                done(Result::Dropped);
        });
    }
}

void PasswordCheckQueue::uncountWaiting(const QString& address, int count)
{
    m_waiting -= count;
    const auto found = m_waitingByAddress.find(address);
    if (found != m_waitingByAddress.end()) {
        *found -= count;
        if (*found <= 0) {
            m_waitingByAddress.erase(found);
            m_refusalLogged.remove(address);
        }
    }
    if (m_waiting < m_limits.maxWaiting)
        m_refusalLogged.remove(QString());
}

void PasswordCheckQueue::eraseIfIdle(std::map<QByteArray, ClientQueue>::iterator it)
{
    if (it->second.entries.empty() && !it->second.isRunning) {
        disconnect(it->second.ownerWatch);
        m_clients.erase(it);
    }
}

qint64 PasswordCheckQueue::retryAt(const Table& table, const QString& key, int freeFailures) const
{
    const auto found = table.constFind(key);
    if (found == table.cend() || found->count < freeFailures || m_clock.elapsed() - found->lastMs > kForgetAfterMs)
        return 0;
    const int doublings = qMin(found->count - freeFailures, 30);
    const qint64 delay = qMin(m_throttle.firstDelayMs << doublings, m_throttle.maxDelayMs);
    return found->lastMs + delay;
}

qint64 PasswordCheckQueue::notBefore(const Entry& entry) const
{
    const QString pair = pairKey(entry.account, entry.address);
    qint64 at = retryAt(m_pairFailures, pair, m_throttle.freeFailures);
    if (!m_knownAddresses.contains(pair)) {
        at = qMax(at, retryAt(m_addressFailures, entry.address, m_throttle.addressFreeFailures));
        at = qMax(at, retryAt(m_accountFailures, entry.account, m_throttle.accountFreeFailures));
    }
    return at;
}

void PasswordCheckQueue::pump()
{
    const qint64 now = m_clock.elapsed();
    const int threads = qMax(1, QThreadPool::globalInstance()->maxThreadCount());
    // The last thread is kept for logins no delay applies to.
    const int delayedThreads = qMax(1, threads - 1);
    qint64 earliest = std::numeric_limits<qint64>::max();
    // Checks whose context went meanwhile are not run.
    for (auto it = m_clients.begin(); it != m_clients.end();) {
        auto next = std::next(it);
        std::deque<Entry>& entries = it->second.entries;
        while (!entries.empty() && !entries.front().context) {
            uncountWaiting(entries.front().address, 1);
            entries.pop_front();
        }
        eraseIfIdle(it);
        it = next;
    }
    for (;;) {
        std::pair<const QByteArray, ClientQueue>* next = nullptr;
        std::tuple<bool, quint64, quint64> nextRank;
        for (auto& client : m_clients) {
            const ClientQueue& queue = client.second;
            if (queue.isRunning || queue.entries.empty())
                continue;
            const Entry& front = queue.entries.front();
            const qint64 at = notBefore(front);
            const bool isDelayed = at > 0;
            if (front.check && m_runningPool >= (isDelayed ? delayedThreads : threads))
                continue;
            if (front.asyncCheck && m_runningDirectory >= m_limits.maxRunningDirectoryChecks)
                continue;
            if (at > now) {
                earliest = qMin(earliest, at);
                continue;
            }
            const std::tuple<bool, quint64, quint64> rank(isDelayed, queue.lastServed, queue.arrival);
            if (!next || rank < nextRank) {
                next = &client;
                nextRank = rank;
            }
        }
        if (!next)
            break;
        start(next->first, next->second);
    }
    if (earliest != std::numeric_limits<qint64>::max()
        && (!m_wakeTimer->isActive() || m_wakeTimer->remainingTime() > earliest - now))
        m_wakeTimer->start(int(qMin<qint64>(earliest - now, std::numeric_limits<int>::max())));
}

void PasswordCheckQueue::start(const QByteArray& key, ClientQueue& queue)
{
    Entry entry = std::move(queue.entries.front());
    queue.entries.pop_front();
    uncountWaiting(entry.address, 1);
    queue.isRunning = true;
    queue.lastServed = ++m_starts;
    ++m_running;
    const QPointer<PasswordCheckQueue> self(this);
    if (entry.check) {
        ++m_runningPool;
        entry.kind = Entry::Kind::Pool;
        std::function<bool()> check = std::move(entry.check);
        // Guarded on the main thread: the queue may be gone when the check ends.
        QThreadPool::globalInstance()->start(
            [self, key, entry = std::move(entry), check = std::move(check)]() mutable {
                const bool matches = check();
                QMetaObject::invokeMethod(
                    QCoreApplication::instance(),
                    [self, key, entry = std::move(entry), matches] {
                        if (self)
                            self->onFinished(key, entry, matches ? Verdict::Matches : Verdict::WrongPassword);
                    },
                    Qt::QueuedConnection);
            });
    } else if (entry.asyncCheck) {
        ++m_runningDirectory;
        entry.kind = Entry::Kind::Directory;
        const auto start = std::move(entry.asyncCheck);
        auto shared = std::make_shared<Entry>(std::move(entry));
        auto reported = std::make_shared<bool>(false);
        // A check whose context went reports nothing: its turn ends at once.
        if (!shared->context) {
            QTimer::singleShot(0, this, [this, key, shared] { onFinished(key, *shared, Verdict::NoVerdict); });
            return;
        }
        start([self, key, shared, reported](Verdict verdict) {
            if (*reported)
                return;
            *reported = true;
            // Later: the check may report from inside its own call stack.
            QTimer::singleShot(0, QCoreApplication::instance(), [self, key, shared, verdict] {
                if (self)
                    self->onFinished(key, *shared, verdict);
            });
        });
    } else {
        // Nothing to check: the delay and the turn were the point.
        const Verdict verdict = entry.isAccount ? Verdict::WrongPassword : Verdict::NoSuchUser;
        QTimer::singleShot(0, this, [this, key, entry = std::move(entry), verdict] { onFinished(key, entry, verdict); });
    }
}

void PasswordCheckQueue::onFinished(const QByteArray& key, const Entry& entry, Verdict verdict)
{
    --m_running;
    if (entry.kind == Entry::Kind::Pool)
        --m_runningPool;
    else if (entry.kind == Entry::Kind::Directory)
        --m_runningDirectory;
    const auto found = m_clients.find(key);
    if (found != m_clients.end()) {
        found->second.isRunning = false;
        eraseIfIdle(found);
    }
    const QString pair = pairKey(entry.account, entry.address);
    Result result = Result::Failed;
    switch (verdict) {
    case Verdict::Matches:
        result = Result::Matches;
        m_pairFailures.remove(pair);
        m_accountFailures.remove(entry.account);
        remember(m_knownAddresses, pair);
        break;
    case Verdict::WrongPassword:
    case Verdict::NoSuchUser: {
        const QString reason = verdict == Verdict::NoSuchUser ? QStringLiteral("no such user")
                               : entry.isTooLong
                                   ? QStringLiteral("the password is longer than %1 characters").arg(MaxPasswordLength)
                                   : QStringLiteral("wrong password");
        const QString name = shownName(entry.userName);
        qWarning().noquote() << "Failed login of" << name << "from" << entry.shownAddress
                             << "(" + wayName(entry.way) + "):" << reason + QStringLiteral(".");
        recordFailure(m_pairFailures, pair, m_throttle.freeFailures,
                      QStringLiteral("for the account %1 from the address %2 are throttled").arg(name, entry.address));
        recordFailure(m_addressFailures, entry.address, m_throttle.addressFreeFailures,
                      QStringLiteral("from the address %1 are throttled").arg(entry.address)
                          + QStringLiteral(", except to accounts that have logged in from it,"));
        recordFailure(m_accountFailures, entry.account, m_throttle.accountFreeFailures,
                      QStringLiteral("for the account %1 are throttled").arg(name)
                          + QStringLiteral(", except from addresses it has logged in from,"));
        break;
    }
    case Verdict::NoVerdict:
        break;
    }
    if (entry.context && entry.done) {
        // A login's continuation writes; when a write throws, the other clients' checks still go on.
        auto pumpLater = qScopeGuard([this] { QMetaObject::invokeMethod(this, [this] { pump(); }, Qt::QueuedConnection); });
        entry.done(result);
        pumpLater.dismiss();
    }
    pump();
}

void PasswordCheckQueue::recordFailure(Table& table, const QString& key, int freeFailures, const QString& what)
{
    const qint64 now = m_clock.elapsed();
    if (table.size() >= kMaxRemembered && !table.contains(key))
        forgetOld(table, now, kForgetAfterMs);
    Failures& failures = table[key];
    if (now - failures.lastMs > kForgetAfterMs)
        failures.count = 0;
    ++failures.count;
    failures.lastMs = now;
    if (failures.count == freeFailures)
        qWarning().noquote() << "Logins" << what << "after" << failures.count << "wrong passwords.";
}

void PasswordCheckQueue::remember(Table& table, const QString& key)
{
    const qint64 now = m_clock.elapsed();
    if (table.size() >= kMaxRemembered && !table.contains(key))
        forgetOld(table, now, kForgetKnownAddressAfterMs);
    table[key].lastMs = now;
}

void PasswordCheckQueue::forgetOld(Table& table, qint64 now, qint64 forgetAfterMs)
{
    table.removeIf([now, forgetAfterMs](Table::iterator item) { return now - item.value().lastMs > forgetAfterMs; });
    // Still full: the older half goes.
    if (table.size() >= kMaxRemembered) {
        QList<qint64> times;
        times.reserve(table.size());
        for (const Failures& failures : std::as_const(table))
            times.append(failures.lastMs);
        std::nth_element(times.begin(), times.begin() + times.size() / 2, times.end());
        const qint64 median = times.at(times.size() / 2);
        table.removeIf([median](Table::iterator item) { return item.value().lastMs <= median; });
    }
}
