/*
 * Counts connections in a hash keyed by addressKey and in m_open, which admit raises and release
 * lowers together. Each admission needs exactly one release; countUntilDestroyed arranges it
 * through the callback of the socket's ConnectionAccount. The observer is copied under the lock
 * and called after it, so it may call back into this class.
 */
#include "ConnectionAdmission.h"

#include "ConnectionAccount.h"

#include <QObject>
#include <QtDebug>

ConnectionAdmission::ConnectionAdmission(int maxPerAddress, int maxTotal)
    : m_maxPerAddress(qMax(1, maxPerAddress)), m_maxTotal(qMax(1, maxTotal))
{
}

QByteArray ConnectionAdmission::addressKey(const QHostAddress& address)
{
    bool isIpv4 = false;
    const quint32 ipv4 = address.toIPv4Address(&isIpv4);
    if (isIpv4) {
        // The highest byte comes first. Keys of 4 and 8 bytes differ in length, so an IPv4 and an
        // IPv6 client never share an entry.
        const char bytes[4] = {char(ipv4 >> 24), char(ipv4 >> 16), char(ipv4 >> 8), char(ipv4)};
        return QByteArray(bytes, 4);
    }
    const Q_IPV6ADDR ipv6 = address.toIPv6Address();
    return QByteArray(reinterpret_cast<const char*>(ipv6.c), 8);
}

ConnectionAdmission::Verdict ConnectionAdmission::admit(const QHostAddress& address)
{
    const QByteArray key = addressKey(address);
    Verdict verdict = Verdict::Admitted;
    std::function<void()> observer;
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        // The operator inserts a 0 for a new address; a refusal removes it again below, so refused
        // clients leave no entries behind.
        int& ofAddress = m_openByAddress[key];
        // The total is checked first, so when both bounds are reached the verdict is
        // OverTotalLimit.
        if (m_open >= m_maxTotal)
            verdict = Verdict::OverTotalLimit;
        else if (ofAddress >= m_maxPerAddress)
            verdict = Verdict::OverAddressLimit;
        if (verdict == Verdict::Admitted) {
            ++ofAddress;
            ++m_open;
            observer = m_turnoverObserver;
        } else if (ofAddress == 0) {
            m_openByAddress.remove(key);
        }
    }
    // Outside the lock, because logRefusal takes the same mutex and would otherwise deadlock.
    if (verdict != Verdict::Admitted)
        logRefusal(address, verdict);
    else if (observer)
        observer();
    return verdict;
}

// Call it once for each admitted connection. The callback holds a shared pointer to this
// admission, which keeps it alive until the socket is gone; the admission must therefore itself be
// owned by a shared_ptr.
void ConnectionAdmission::countUntilDestroyed(QObject* socket, const QHostAddress& address)
{
    // The account is the socket's child, so the release runs on the thread that destroys the socket.
    new ConnectionAccount(m_ledger, address, socket, [self = shared_from_this(), address] { self->release(address); });
}

void ConnectionAdmission::release(const QHostAddress& address)
{
    std::function<void()> observer;
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        const auto it = m_openByAddress.find(addressKey(address));
        // An address without open connections changes nothing, so m_open stays the sum of the
        // hash's values.
        if (it == m_openByAddress.end())
            return;
        if (--it.value() <= 0)
            m_openByAddress.erase(it);
        --m_open;
        observer = m_turnoverObserver;
    }
    if (observer)
        observer();
}

int ConnectionAdmission::openCount() const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_open;
}

int ConnectionAdmission::openCount(const QHostAddress& address) const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_openByAddress.value(addressKey(address));
}

void ConnectionAdmission::setTurnoverObserver(std::function<void()> observer)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    m_turnoverObserver = std::move(observer);
}

void ConnectionAdmission::logRefusal(const QHostAddress& address, Verdict verdict)
{
    qint64 refused = 0;
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        ++m_refusedSinceLog;
        // The first refusal finds no running timer and is logged at once. If 40 more follow within
        // the interval they are only counted, and the next one after it reports 41, itself
        // included.
        if (m_lastRefusalLog.isValid() && m_lastRefusalLog.elapsed() < RefusalLogIntervalMs)
            return;
        m_lastRefusalLog.start();
        refused = std::exchange(m_refusedSinceLog, 0);
    }
    const QString reason = verdict == Verdict::OverTotalLimit
                               ? QStringLiteral("%1 connections are open, the most the server takes").arg(m_maxTotal)
                               : QStringLiteral("%1 connections from that address are open, the most one address may have")
                                     .arg(m_maxPerAddress);
    qWarning().noquote() << QStringLiteral("A connection from %1 was refused: %2 (%3 refused since the last such line).")
                                .arg(address.toString(), reason)
                                .arg(refused);
}
