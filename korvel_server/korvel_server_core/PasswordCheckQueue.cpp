#include "PasswordCheckQueue.h"

#include <QDebug>
#include <QCoreApplication>
#include <QThread>
#include <QThreadPool>
#include <QTimer>

#include <algorithm>
#include <limits>

namespace
{
PasswordCheckQueue::Throttle s_defaultThrottle;

constexpr qint64 kForgetAfterMs = 3600 * 1000;
// Beyond this many remembered accounts or addresses the oldest counts make room.
constexpr int kMaxRemembered = 100000;

QString addressKey(const QHostAddress& address)
{
    bool isV4 = false;
    const quint32 v4 = address.toIPv4Address(&isV4);
    return isV4 ? QHostAddress(v4).toString() : address.toString();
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

PasswordCheckQueue::PasswordCheckQueue(QObject* parent)
    : QObject(parent), m_throttle(s_defaultThrottle), m_wakeTimer(new QTimer(this))
{
    m_clock.start();
    m_wakeTimer->setSingleShot(true);
    connect(m_wakeTimer, &QTimer::timeout, this, &PasswordCheckQueue::pump);
}

PasswordCheckQueue::~PasswordCheckQueue()
{
    const int dropped = waitingCount();
    if (dropped > 0 || m_running > 0)
        qInfo().noquote() << "Quit:" << dropped << "waiting password checks dropped," << m_running << "running";
    m_clients.clear();
}

int PasswordCheckQueue::waitingCount() const
{
    int count = 0;
    for (const auto& [key, queue] : m_clients)
        count += int(queue.entries.size());
    return count;
}

void PasswordCheckQueue::enqueue(const Client& client, qint64 accountId, const QString& accountName,
                                 std::function<bool()> check, QObject* context, std::function<void(bool)> done)
{
    ClientQueue& queue = m_clients[client.key];
    if (queue.arrival == 0)
        queue.arrival = ++m_arrivals;
    queue.entries.push_back(
        Entry{accountId, accountName, addressKey(client.address), std::move(check), context, std::move(done)});
    pump();
}

qint64 PasswordCheckQueue::retryAt(const Failures* failures) const
{
    if (!failures || failures->count < m_throttle.freeFailures)
        return 0;
    const int doublings = qMin(failures->count - m_throttle.freeFailures, 30);
    const qint64 delay = qMin(m_throttle.firstDelayMs << doublings, m_throttle.maxDelayMs);
    return failures->lastMs + delay;
}

qint64 PasswordCheckQueue::notBefore(const Entry& entry) const
{
    const auto account = m_accountFailures.constFind(entry.accountId);
    const auto address = m_addressFailures.constFind(entry.address);
    return qMax(retryAt(account == m_accountFailures.cend() ? nullptr : &*account),
                retryAt(address == m_addressFailures.cend() ? nullptr : &*address));
}

void PasswordCheckQueue::pump()
{
    // Clients that went meanwhile: their checks are not run.
    for (auto it = m_clients.begin(); it != m_clients.end();) {
        std::deque<Entry>& entries = it->second.entries;
        while (!entries.empty() && !entries.front().context)
            entries.pop_front();
        if (entries.empty() && !it->second.isRunning)
            it = m_clients.erase(it);
        else
            ++it;
    }
    const qint64 now = m_clock.elapsed();
    qint64 earliest = std::numeric_limits<qint64>::max();
    while (m_running < qMax(1, QThreadPool::globalInstance()->maxThreadCount())) {
        std::pair<const QByteArray, ClientQueue>* next = nullptr;
        for (auto& client : m_clients) {
            const ClientQueue& queue = client.second;
            if (queue.isRunning || queue.entries.empty())
                continue;
            const qint64 at = notBefore(queue.entries.front());
            if (at > now) {
                earliest = qMin(earliest, at);
                continue;
            }
            if (!next || std::pair(queue.lastServed, queue.arrival) < std::pair(next->second.lastServed, next->second.arrival))
                next = &client;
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
    queue.isRunning = true;
    queue.lastServed = ++m_starts;
    ++m_running;
    std::function<bool()> check = std::move(entry.check);
    // Guarded on the main thread: the queue may be gone when the check ends.
    QThreadPool::globalInstance()->start(
        [self = QPointer<PasswordCheckQueue>(this), key, entry = std::move(entry), check = std::move(check)]() mutable {
            const bool matches = check();
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [self, key, entry = std::move(entry), matches] {
                    if (self)
                        self->onFinished(key, entry, matches);
                },
                Qt::QueuedConnection);
        });
}

void PasswordCheckQueue::onFinished(const QByteArray& key, const Entry& entry, bool matches)
{
    --m_running;
    const auto found = m_clients.find(key);
    if (found != m_clients.end()) {
        found->second.isRunning = false;
        if (found->second.entries.empty())
            m_clients.erase(found);
    }
    if (matches) {
        m_accountFailures.remove(entry.accountId);
        m_addressFailures.remove(entry.address);
    } else {
        recordFailure(m_accountFailures, entry.accountId, QStringLiteral("for the account \"%1\"").arg(entry.accountName));
        recordFailure(m_addressFailures, entry.address, QStringLiteral("from the address ") + entry.address);
    }
    if (entry.context && entry.done)
        entry.done(matches);
    pump();
}

template <typename Key>
void PasswordCheckQueue::recordFailure(QHash<Key, Failures>& table, const Key& key, const QString& what)
{
    if (table.size() >= kMaxRemembered && !table.contains(key))
        forgetOld(table);
    Failures& failures = table[key];
    const qint64 now = m_clock.elapsed();
    if (now - failures.lastMs > kForgetAfterMs)
        failures.count = 0;
    ++failures.count;
    failures.lastMs = now;
    if (failures.count == m_throttle.freeFailures)
        qWarning().noquote() << "Logins" << what << "are throttled after" << failures.count << "wrong passwords.";
}

template <typename Key>
void PasswordCheckQueue::forgetOld(QHash<Key, Failures>& table)
{
    const qint64 now = m_clock.elapsed();
    using Item = typename QHash<Key, Failures>::iterator;
    table.removeIf([now](Item item) { return now - item.value().lastMs > kForgetAfterMs; });
    // Still full: the older half goes.
    if (table.size() >= kMaxRemembered) {
        QList<qint64> times;
        times.reserve(table.size());
        for (const Failures& failures : std::as_const(table))
            times.append(failures.lastMs);
        std::nth_element(times.begin(), times.begin() + times.size() / 2, times.end());
        const qint64 median = times.at(times.size() / 2);
        table.removeIf([median](Item item) { return item.value().lastMs <= median; });
    }
}
