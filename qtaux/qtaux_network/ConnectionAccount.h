#pragma once

// What one connection holds, by holder, charged to the ClientLedger (see there). It is made at
// admission as a child of the connection's socket and lives exactly as long as the socket: when
// the socket goes, so do its charges and its admission. Holders find it from the socket (of());
// a socket that was never admitted (a test's) has none, and charges nothing.
//
// Each holder reports the bytes it holds now (set) or as they come and go (add); what a holder
// still holds when the account goes is released with it.
//
// Thread-safe: the socket may move to a worker thread, and holders on either side report.

#include <qtaux_network/ClientLedger.h>

#include <QElapsedTimer>
#include <QObject>

#include <array>
#include <functional>
#include <memory>

class QHostAddress;

class ConnectionAccount : public QObject
{
    Q_OBJECT

public:
    enum class Holder {
        Input,    // frames or request bytes read and not yet handled
        Output,   // frames or events queued to be written
        Body,     // HTTP bodies held in memory
        Answers,  // HTTP answers waiting to be written
        Control,  // WebSocket control frames waiting (pongs, close)
        Socket,   // what the socket and its TLS layer buffer
        Count
    };

    // Becomes a child of `socket`; `onGone` runs when it is destroyed, on that thread.
    ConnectionAccount(std::shared_ptr<ClientLedger> ledger, const QHostAddress& address, QObject* socket,
                      std::function<void()> onGone = {});
    ~ConnectionAccount() override;

    static ConnectionAccount* of(const QObject* socket);

    const ClientLedgerBounds& bounds() const { return m_ledger->bounds(); }

    // From login on, what the connection holds counts to that account as well; -1 ends that.
    void setUserId(qint64 userId);
    qint64 userId() const;

    void set(Holder holder, qint64 bytes);
    void add(Holder holder, qint64 delta);
    qint64 held(Holder holder) const;
    qint64 held() const;

    // Whether holding `extra` bytes more would take the connection, its address, its account or
    // the server past its bound.
    bool wouldExceed(qint64 extra) const;
    bool isOverBound() const { return wouldExceed(0); }
    // True once the connection has been seen over a bound (by this call) continuously for longer
    // than the grace period; a call that finds it within bounds starts the period afresh.
    bool isOverBoundPastGrace();

private:
    const std::shared_ptr<ClientLedger> m_ledger;
    ClientLedger::Charge m_charge;
    std::array<qint64, size_t(Holder::Count)> m_held{};
    qint64 m_heldTotal = 0;
    QElapsedTimer m_overSince;
    std::function<void()> m_onGone;
};
