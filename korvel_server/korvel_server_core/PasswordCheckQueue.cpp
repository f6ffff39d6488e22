/*
 * Takes a login from arrival to answer on the main thread, with the check itself on a pool thread
 * or in an asynchronous call. add() counts the entry and puts it in its client's queue, schedule()
 * offers the client's front entry to the fair queue, pump() takes turns while there is room, and
 * start() runs the check. onFinished() records the verdict, offers the client's next entry and
 * pumps again. The fair queue holds turns, not entries, so tryStart() tests each turn against the
 * client's queue and asks the policy again. Waiting, pending and under-way counts must change in
 * step with these moves.
 */
#include "PasswordCheckQueue.h"

#include <QCoreApplication>
#include <QDebug>
#include <QScopeGuard>
#include <QThreadPool>
#include <QTimer>

#include <algorithm>
#include <limits>

namespace
{
// Both defaults are copied when a queue is constructed, so a later change does not reach queues
// that exist already.
PasswordCheckQueue::Throttle s_defaultThrottle;
PasswordCheckQueue::Limits s_defaultLimits;

// A user name in a log line: enough to recognise it, never a line of its own.
constexpr int kMaxShownNameLength = 64;

QString wayName(PasswordCheckQueue::Way way)
{
    // There is no default label, so a compiler can warn when a new way is not named here.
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
    // A name of 70 characters shows its first 64 and then "(cut from 70 characters)", outside the
    // quotes so that it cannot be taken for part of the name.
    if (name.size() > kMaxShownNameLength)
        shown += QStringLiteral(" (cut from %1 characters)").arg(name.size());
    return shown;
}

// An IPv4 address that came in mapped to IPv6 is shown in dotted form. Unlike addressKey(), this
// keeps the whole IPv6 address, for the log.
QString shownAddress(const QHostAddress& address)
{
    bool isV4 = false;
    const quint32 v4 = address.toIPv4Address(&isV4);
    return isV4 ? QHostAddress(v4).toString() : address.toString();
}

// Entries that reach zero are erased, so the hash holds only keys with live checks and does not
// grow with each name or address ever tried. A key that is absent is left absent.
void decrement(QHash<QString, int>& counts, const QString& key)
{
    const auto found = counts.find(key);
    if (found != counts.end() && --*found <= 0)
        counts.erase(found);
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
    // This has to come before the /64 cut: a mapped address carries its IPv4 part in the last four
    // bytes, so zeroing bytes 8 to 15 would give all IPv4 clients one key.
    if (isV4)
        return QHostAddress(v4).toString();
    if (address.protocol() != QAbstractSocket::IPv6Protocol)
        return address.toString();
    // One holder of a /64 has all its 2^64 addresses.
    Q_IPV6ADDR bytes = address.toIPv6Address();
    std::fill(bytes.c + 8, bytes.c + 16, quint8(0));
    return QHostAddress(bytes).toString() + QStringLiteral("/64");
}

// The policy holds a pointer to the known pairs, so m_knownPairs must stay declared before
// m_policy: members are built in that order and destroyed in reverse.
PasswordCheckQueue::PasswordCheckQueue(QObject* parent, KnownLoginPairDao* knownPairDao)
    : QObject(parent)
    , m_knownPairs(std::make_unique<KnownLoginPairs>(knownPairDao))
    , m_policy(s_defaultThrottle, m_knownPairs.get())
    , m_limits(s_defaultLimits)
    , m_wakeTimer(new QTimer(this))
{
    m_clock.start();
    m_wakeTimer->setSingleShot(true);
    connect(m_wakeTimer, &QTimer::timeout, this, &PasswordCheckQueue::pump);
}

PasswordCheckQueue::~PasswordCheckQueue()
{
    if (m_waiting > 0 || m_running > 0)
        qInfo().noquote() << "Quit:" << m_waiting << "waiting password checks dropped," << m_running << "running";
    // The watches go first. Destroying entries also destroys what their functions captured, and an
    // owner that went with them would otherwise call dropClient() in the middle of the clearing.
    for (auto& [key, queue] : m_clients)
        disconnect(queue.ownerWatch);
    m_clients.clear();
}

// Sets only the synchronous check, and enqueueAsync() only the asynchronous one; add() picks the
// resource by which of the two is set.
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
    // With both functions cleared the entry gets Resource::None. It still waits for its delay and
    // its turn like any other login, and start() then fails it without a check. A password of 1024
    // characters is still checked, one of 1025 is not.
    if (entry.isTooLong || !entry.isAccount) {
        entry.check = nullptr;
        entry.asyncCheck = nullptr;
    }
    entry.resource = entry.check ? Resource::Pool : entry.asyncCheck ? Resource::Directory : Resource::None;
    // Asked before the entry joins m_pending, so the entry is weighed against the other checks and
    // not against itself.
    entry.isCounted = !m_policy.isUndelayed(entry.account, entry.address, m_pending.of(entry), m_clock.elapsed());
    if (entry.isCounted) {
        const int fromAddress = m_waitingByAddress.value(entry.address).counted;
        // With the default limits an address may have 256 counted checks waiting, and its 257th is
        // refused. Checks within the free failures are not measured against either bound.
        if (m_counted >= m_limits.maxWaiting || fromAddress >= m_limits.maxWaitingPerAddress) {
            const bool isTotal = m_counted >= m_limits.maxWaiting;
            const QString logKey = isTotal ? QString() : entry.address;
            // One warning covers a run of refusals; uncountWaiting() removes the mark, and a later
            // refusal is then logged again.
            if (!m_refusalLogged.value(logKey)) {
                m_refusalLogged.insert(logKey, true);
                if (isTotal)
                    qWarning().noquote() << "Logins are refused at once:" << m_counted << "delayed password checks wait.";
                else
                    qWarning().noquote() << "Logins from the address" << entry.address << "are refused at once:"
                                         << fromAddress << "of its delayed password checks wait.";
            }
            // Returns before any counter has changed, so a refused entry needs no uncounting
            // later.
            refuse(std::move(entry));
            return;
        }
        ++m_counted;
        ++m_waitingByAddress[entry.address].counted;
    } else {
        ++m_waitingByAddress[entry.address].free;
    }
    // From here on m_waiting is the sum of free and counted over all addresses, and m_counted the
    // sum of counted alone; uncountWaiting() keeps both sums.
    ++m_waiting;
    m_pending.add(entry);

    auto [it, isNew] = m_clients.try_emplace(attempt.client.key);
    ClientQueue& queue = it->second;
    // A key may come back with a new owner while its last check still runs.
    if (attempt.client.owner && queue.owner != attempt.client.owner) {
        // Otherwise the end of the former owner would drop the checks of the new one.
        disconnect(queue.ownerWatch);
        queue.owner = attempt.client.owner;
        queue.ownerWatch = connect(attempt.client.owner, &QObject::destroyed, this,
                                   [this, key = attempt.client.key] { dropClient(key); });
    }
    queue.entries.push_back(std::move(entry));
    // A client has one turn on offer at a time, for its front entry; those behind it are offered
    // once the front has finished or been discarded. schedule() may erase the client, so neither
    // the iterator nor the queue reference may be used after it.
    if (queue.entries.size() == 1)
        schedule(it);
    pump();
}

// Answers on a later turn of the event loop, so the caller is not called back from inside its own
// enqueue call. The timer is tied to the queue: if that is deleted first, no answer comes.
void PasswordCheckQueue::refuse(Entry entry)
{
    QTimer::singleShot(0, this, [context = entry.context, done = std::move(entry.done)] {
        if (context && done)
            done(Result::Refused);
    });
}

void PasswordCheckQueue::dropClient(const QByteArray& key)
{
    const auto it = m_clients.find(key);
    if (it == m_clients.end())
        return;
    ClientQueue& queue = it->second;
    std::deque<Entry> dropped;
    // The entries are taken out before the client may be erased, because their callbacks are still
    // needed below.
    dropped.swap(queue.entries);
    ++queue.ticket;
    for (const Entry& entry : dropped) {
        uncountWaiting(entry, !entry.isCounted);
        m_pending.remove(entry);
    }
    // While a check runs the client stays in the map, so that one returning under the same key
    // still cannot run two at once. onFinished() then removes it, if nothing new has been queued.
    if (!queue.isRunning) {
        disconnect(queue.ownerWatch);
        m_clients.erase(it);
    }
    if (dropped.empty())
        return;
    qInfo().noquote() << "Dropped" << dropped.size() << "waiting password checks of a closed connection from"
                      << dropped.front().address + QStringLiteral(";") << m_waiting << "password checks wait.";
    // Told on a later turn: the connection is going away right now.
    for (Entry& entry : dropped) {
        QTimer::singleShot(0, this, [context = entry.context, done = std::move(entry.done)] {
            if (context && done)
                done(Result::Dropped);
        });
    }
}

LoginThrottlePolicy::Pending PasswordCheckQueue::Counts::of(const Entry& entry) const
{
    // Uses value(), which gives 0 for an absent key and, unlike operator[], inserts nothing.
    return {byPair.value(LoginThrottlePolicy::pairKey(entry.account, entry.address)), byAddress.value(entry.address),
            byAccount.value(entry.account)};
}

void PasswordCheckQueue::Counts::add(const Entry& entry)
{
    ++byPair[LoginThrottlePolicy::pairKey(entry.account, entry.address)];
    ++byAddress[entry.address];
    ++byAccount[entry.account];
}

void PasswordCheckQueue::Counts::remove(const Entry& entry)
{
    decrement(byPair, LoginThrottlePolicy::pairKey(entry.account, entry.address));
    decrement(byAddress, entry.address);
    decrement(byAccount, entry.account);
}

void PasswordCheckQueue::uncountWaiting(const Entry& entry, bool isFree)
{
    --m_waiting;
    const auto found = m_waitingByAddress.find(entry.address);
    if (found == m_waitingByAddress.end())
        return;
    // The place given back need not be the kind the entry took on arrival. With free 1 and counted
    // 1, a counted check that starts undelayed takes the free place and leaves 0 and 1; the other,
    // starting undelayed too, finds no free place and takes the counted one. Falling back to the
    // other kind keeps both numbers from going below zero.
    const bool isCounted = isFree ? found->free == 0 : found->counted > 0;
    if (isCounted) {
        --m_counted;
        if (--found->counted == 0)
            m_refusalLogged.remove(entry.address);
        if (m_counted < m_limits.maxWaiting)
            m_refusalLogged.remove(QString());
    } else {
        --found->free;
    }
    if (found->free == 0 && found->counted == 0)
        m_waitingByAddress.erase(found);
}

void PasswordCheckQueue::eraseIfIdle(Clients::iterator it)
{
    if (it->second.entries.empty() && !it->second.isRunning) {
        disconnect(it->second.ownerWatch);
        m_clients.erase(it);
    }
}

// Drops front entries nobody waits for any more, then offers the first live one. It does nothing
// while the client's check runs, as onFinished() calls it again. The iterator may be invalid
// afterwards.
void PasswordCheckQueue::schedule(Clients::iterator it)
{
    ClientQueue& queue = it->second;
    if (queue.isRunning)
        return;
    // Checks whose context went meanwhile are not run.
    while (!queue.entries.empty() && !queue.entries.front().context) {
        uncountWaiting(queue.entries.front(), !queue.entries.front().isCounted);
        m_pending.remove(queue.entries.front());
        queue.entries.pop_front();
    }
    if (queue.entries.empty()) {
        eraseIfIdle(it);
        return;
    }
    const Entry& front = queue.entries.front();
    const FairLoginQueue::Turn turn{front.address, it->first, ++queue.ticket};
    const qint64 now = m_clock.elapsed();
    const LoginThrottlePolicy::Wait wait = m_policy.wait(front.account, front.address, now);
    // The wait has three cases. At time 3000, an untilMs of 5000 is offered for 5000; at time 6000
    // the same value means a delay that is over, and the turn goes to the delayed tier; 0 means no
    // delay applies, and the turn goes to the undelayed tier.
    if (wait.untilMs > now)
        m_fair.offerAt(wait.untilMs, front.resource, turn);
    else
        m_fair.offer(wait.untilMs > 0 ? Tier::Delayed : Tier::Undelayed, front.resource, turn);
}

bool PasswordCheckQueue::hasRoom(Tier tier, Resource resource, int threads) const
{
    switch (resource) {
    case Resource::None:
        return true;
    // With 8 threads undelayed logins may use all 8 and delayed ones 7. With a single thread qMax
    // still leaves delayed logins that one, or they would never run.
    case Resource::Pool:
        // The last thread is kept for logins no delay applies to.
        return m_runningPool < (tier == Tier::Undelayed ? threads : qMax(1, threads - 1));
    case Resource::Directory:
        return m_runningDirectory < m_limits.maxRunningDirectoryChecks;
    }
    return false;
}

// The turn has already been taken from the fair queue, so each way out that leaves a live entry
// waiting must offer or park it again; otherwise that client would stall.
bool PasswordCheckQueue::tryStart(Tier tier, const FairLoginQueue::Turn& turn, qint64 now)
{
    const auto it = m_clients.find(turn.client);
    if (it == m_clients.end() || it->second.isRunning || it->second.ticket != turn.ticket || it->second.entries.empty())
        return false;
    const Entry& front = it->second.entries.front();
    // schedule() discards this entry and offers the client's next one, if there is one.
    if (!front.context) {
        schedule(it);
        return false;
    }
    // Failures may have come meanwhile.
    const LoginThrottlePolicy::Wait wait = m_policy.wait(front.account, front.address, now);
    if (wait.untilMs > now) {
        m_fair.offerAt(wait.untilMs, front.resource, turn);
        return false;
    }
    // A delay has begun to apply since the offer and is already over. The turn moves to the lower
    // tier, so it no longer competes for the thread kept for undelayed logins.
    if (tier == Tier::Undelayed && wait.untilMs > 0) {
        m_fair.offer(Tier::Delayed, front.resource, turn);
        return false;
    }
    // Within the free failures even if every check under way fails, or it waits for the next of
    // them at its address to end (with none there, it joins the delayed ones).
    if (tier == Tier::Undelayed && !m_policy.isUndelayed(front.account, front.address, m_underWay.of(front), now)) {
        m_fair.park(front.resource, turn);
        return false;
    }
    start(it->first, it->second, tier == Tier::Undelayed);
    return true;
}

// Starts whatever can start now. It must follow each event that may make room or let a turn go: a
// new entry, a finished check or the wake timer.
void PasswordCheckQueue::pump()
{
    const qint64 now = m_clock.elapsed();
    m_fair.wake(now);
    // Read on each call, so a changed pool size takes effect at the next pump.
    const int threads = qMax(1, QThreadPool::globalInstance()->maxThreadCount());
    constexpr Tier kTiers[] = {Tier::Undelayed, Tier::Delayed};
    constexpr Resource kResources[] = {Resource::None, Resource::Pool, Resource::Directory};
    for (bool isStarting = true; isStarting;) {
        isStarting = false;
        for (const Tier tier : kTiers) {
            // Each resource is emptied separately, so a full thread pool does not hold up
            // directory checks or logins with nothing to check.
            for (const Resource resource : kResources) {
                while (hasRoom(tier, resource, threads)) {
                    const std::optional<FairLoginQueue::Turn> turn = m_fair.take(tier, resource);
                    if (!turn)
                        break;
                    // The call has to stand left of the ||: the other way round, the first success
                    // would skip tryStart() for later turns, which have already been taken and
                    // would be lost.
                    isStarting = tryStart(tier, *turn, now) || isStarting;
                }
            }
        }
    }
    armWakeTimer(now);
}

void PasswordCheckQueue::armWakeTimer(qint64 now)
{
    const std::optional<qint64> next = m_fair.nextWake();
    if (!next)
        return;
    const qint64 in = qMax<qint64>(0, *next - now);
    // The timer is only ever moved forward. With 500 ms left and the next turn due in 200, it
    // restarts at 200; with the next due in 900 it fires at 500, and pump() arms it for the
    // remaining 400. Capping a long wait at the largest int is harmless for the same reason.
    if (!m_wakeTimer->isActive() || m_wakeTimer->remainingTime() > in)
        m_wakeTimer->start(int(qMin<qint64>(in, std::numeric_limits<int>::max())));
}

void PasswordCheckQueue::start(const QByteArray& key, ClientQueue& queue, bool isFree)
{
    Entry entry = std::move(queue.entries.front());
    queue.entries.pop_front();
    // The entry leaves the waiting counts but stays in m_pending, which covers it until
    // onFinished().
    uncountWaiting(entry, isFree);
    m_underWay.add(entry);
    // A delayed check of an address waits for the address's checks under way: each may be the
    // failure that delays it longer.
    m_fair.hold(entry.address);
    // Keeps schedule() from offering this client's next entry before onFinished() clears it.
    queue.isRunning = true;
    ++m_running;
    const QPointer<PasswordCheckQueue> self(this);
    if (entry.resource == Resource::Pool) {
        ++m_runningPool;
        std::function<bool()> check = std::move(entry.check);
        // Guarded on the main thread: the queue may be gone when the check ends.
        QThreadPool::globalInstance()->start(
            [self, key, entry = std::move(entry), check = std::move(check)]() mutable {
                const bool matches = check();
                // Posted to the application object and not to the queue, which may be deleted
                // while the check runs. The QPointer is merely carried through the pool thread and
                // read on the main one.
                QMetaObject::invokeMethod(
                    QCoreApplication::instance(),
                    [self, key, entry = std::move(entry), matches] {
                        if (self)
                            self->onFinished(key, entry, matches ? Verdict::Matches : Verdict::WrongPassword);
                    },
                    Qt::QueuedConnection);
            });
    } else if (entry.resource == Resource::Directory) {
        ++m_runningDirectory;
        const auto start = std::move(entry.asyncCheck);
        auto shared = std::make_shared<Entry>(std::move(entry));
        auto reported = std::make_shared<bool>(false);
        // The verdict function has to be called at some point: until then the client counts as
        // running, its address stays held and a directory place stays taken. A second call is
        // ignored, since it would lower the running counts twice.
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
        // Deferred even though the verdict is known, so onFinished(), which pumps, does not run
        // inside the pump() that started this entry.
        QTimer::singleShot(0, this, [this, key, entry = std::move(entry), verdict] { onFinished(key, entry, verdict); });
    }
}

void PasswordCheckQueue::onFinished(const QByteArray& key, const Entry& entry, Verdict verdict)
{
    --m_running;
    if (entry.resource == Resource::Pool)
        --m_runningPool;
    else if (entry.resource == Resource::Directory)
        --m_runningDirectory;
    // The check stops being a possible failure here; if it did fail, recordFailure() below counts
    // it as a real one.
    m_underWay.remove(entry);
    m_pending.remove(entry);
    // Stays as it is for NoVerdict: the caller hears Failed, but the policy records neither a
    // failure nor a success.
    Result result = Result::Failed;
    const qint64 now = m_clock.elapsed();
    switch (verdict) {
    case Verdict::Matches:
        result = Result::Matches;
        m_policy.recordSuccess(entry.account, entry.address);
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
        const LoginThrottlePolicy::Rules& rules = m_policy.rules();
        // One failure may bring several rules into force, and each gets its own warning.
        for (const LoginThrottlePolicy::Rule rule : m_policy.recordFailure(entry.account, entry.address, now)) {
            if (rule == LoginThrottlePolicy::Rule::Pair)
                qWarning().noquote() << QStringLiteral("Logins for the account %1 from the address %2 are throttled after %3 "
                                                       "wrong passwords.")
                                            .arg(name, entry.address)
                                            .arg(rules.freeFailures);
            else if (rule == LoginThrottlePolicy::Rule::Address)
                qWarning().noquote() << QStringLiteral("Logins from the address %1 are throttled, except to accounts that "
                                                       "have logged in from it, after %2 wrong passwords.")
                                            .arg(entry.address)
                                            .arg(rules.addressFreeFailures);
            else if (rule == LoginThrottlePolicy::Rule::Account)
                qWarning().noquote() << QStringLiteral("Logins for the account %1 are throttled, except from addresses it "
                                                       "has logged in from, after %2 wrong passwords.")
                                            .arg(name)
                                            .arg(rules.accountFreeFailures);
        }
        break;
    }
    case Verdict::NoVerdict:
        break;
    }
    // Pairs with the hold() in start(). Release and schedule() come after the recording, so the
    // next wait is worked out with this verdict included.
    m_fair.release(entry.address);
    const auto found = m_clients.find(key);
    if (found != m_clients.end()) {
        found->second.isRunning = false;
        schedule(found);
    }
    // By now the client's state is settled, so the callback may enqueue another login.
    if (entry.context && entry.done) {
        // A login's continuation writes; when a write throws, the other clients' checks still go on.
        auto pumpLater = qScopeGuard([this] { QMetaObject::invokeMethod(this, [this] { pump(); }, Qt::QueuedConnection); });
        entry.done(result);
        // The callback returned normally, so the direct pump() below replaces the deferred one.
        pumpLater.dismiss();
    }
    pump();
}

#include "moc_PasswordCheckQueue.cpp"
