#pragma once

// The one account of what the server holds in memory for its clients: every buffer that a client
// can make grow (frames read and not yet handled, output waiting to be written, HTTP bodies and
// answers, event-stream events and control frames, TLS buffers) is charged, through its
// connection's ConnectionAccount, to that connection, to its client address and, once the
// connection is logged in, to its user account, each with a bound, and to one bound in total.
// A holder that finds its connection over a bound stops reading from it; one that stays over for
// longer than the grace period is closed. Bounds are checked, never enforced here: the holder
// knows how to stop and how to close.
//
// Addresses count as ConnectionAdmission counts them: IPv4 by address, IPv6 by its /64.
//
// Thread-safe: one lock, held for a few hash updates; accounts live on whatever thread their
// socket does.

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include <mutex>

struct ClientLedgerBounds
{
    static constexpr qint64 MiB = 1024 * 1024;

    // The defaults take what well-behaved clients need: a message of 7 MiB of text however it is
    // escaped, 8 MiB frames, a browser's event stream in a busy room; an office of a thousand
    // behind one address. One account's streams that never read, however many, hold less than
    // 64 MiB, while the largest event (42 MiB: that text of control characters escaped in JSON)
    // still reaches a stream with nothing waiting.
    qint64 connection = 64 * MiB;
    qint64 address = 1024 * MiB;
    qint64 account = 48 * MiB;
    qint64 total = 2048 * MiB;
    // How long a connection may stay over a bound, not read from, before it is closed.
    int graceMs = 5000;

    // Sets one bound from "NAME=VALUE" (the "--hold-limit" option): NAME is connection, address,
    // account, total (VALUE in bytes, or with a K, M or G suffix) or grace (VALUE in ms). Returns
    // false with a reason for a wrong text and changes nothing then.
    bool set(const QString& nameValue, QString* error);
    bool setAll(const QStringList& nameValues, QString* error);
    // Every name with what it bounds and its default, for the option's help.
    static QString describe();
};

class ClientLedger
{
public:
    explicit ClientLedger(const ClientLedgerBounds& bounds = ClientLedgerBounds());

    const ClientLedgerBounds& bounds() const { return m_bounds; }

    qint64 heldTotal() const;
    qint64 heldByAddress(const QByteArray& addressKey) const;
    qint64 heldByAccount(qint64 userId) const;

private:
    friend class ConnectionAccount;

    struct Charge
    {
        QByteArray addressKey;
        qint64 userId = -1;
    };

    // Under m_mutex.
    void moveLocked(const Charge& charge, qint64 delta);
    bool isOverLocked(const Charge& charge, qint64 ofConnection, qint64 extra) const;

    const ClientLedgerBounds m_bounds;
    mutable std::mutex m_mutex;
    QHash<QByteArray, qint64> m_byAddress;
    QHash<qint64, qint64> m_byAccount;
    qint64 m_total = 0;
};
