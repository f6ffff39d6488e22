#pragma once

// Counts the open connections of a server, per client address and in all, so that a listener can
// refuse a connection past either bound at accept, before any TLS work. An IPv4 client (also one
// mapped into IPv6) counts by its address, an IPv6 client by its /64, the prefix one subscriber
// is given. A connection counts from its admission until its socket is destroyed, on whatever
// thread that happens; listeners that replace each other share one admission, so the counts
// outlive a listener. An admitted socket gets its ConnectionAccount in the admission's
// ClientLedger, which goes with the socket as well.
//
// Thread-safe: every call takes one lock, held for a hash update only. Refusals are logged at
// most once per RefusalLogIntervalMs, with the number refused since the last line.

#include <QByteArray>
#include <QElapsedTimer>
#include <QHash>
#include <QHostAddress>

#include <qtaux_network/ClientLedger.h>

#include <functional>
#include <memory>
#include <mutex>

class QObject;

class ConnectionAdmission : public std::enable_shared_from_this<ConnectionAdmission>
{
public:
    static constexpr qint64 RefusalLogIntervalMs = 60000;

    enum class Verdict { Admitted, OverAddressLimit, OverTotalLimit };

    // Bounds below 1 count as 1.
    ConnectionAdmission(int maxPerAddress, int maxTotal);

    int maxPerAddress() const { return m_maxPerAddress; }
    int maxTotal() const { return m_maxTotal; }

    // The key a client address counts under: 4 bytes for IPv4, the first 8 of 16 for IPv6.
    static QByteArray addressKey(const QHostAddress& address);

    // Counts the connection when both bounds allow it; the caller then ties it to its socket
    // (countUntilDestroyed) or releases it. A refusal is logged (rate-limited).
    Verdict admit(const QHostAddress& address);
    // An admitted connection stops counting when `socket` is destroyed; until then the socket has
    // its ConnectionAccount.
    void countUntilDestroyed(QObject* socket, const QHostAddress& address);
    void release(const QHostAddress& address);

    int openCount() const;
    int openCount(const QHostAddress& address) const;

    // Called after every admission and every release, on that thread, without the lock.
    void setTurnoverObserver(std::function<void()> observer);

    // Set before the first admission; the default has the default bounds.
    void setLedger(std::shared_ptr<ClientLedger> ledger) { m_ledger = std::move(ledger); }
    const std::shared_ptr<ClientLedger>& ledger() const { return m_ledger; }

private:
    void logRefusal(const QHostAddress& address, Verdict verdict);

    const int m_maxPerAddress;
    const int m_maxTotal;
    mutable std::mutex m_mutex;
    QHash<QByteArray, int> m_openByAddress;
    int m_open = 0;
    std::function<void()> m_turnoverObserver;
    std::shared_ptr<ClientLedger> m_ledger = std::make_shared<ClientLedger>();
    QElapsedTimer m_lastRefusalLog;
    qint64 m_refusedSinceLog = 0;
};
