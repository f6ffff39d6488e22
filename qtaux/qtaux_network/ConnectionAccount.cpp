/*
 * Keeps a figure per holder and their sum, and passes each change to the ledger as a delta. The
 * ledger's mutex guards these figures as well, so m_heldTotal stays equal to what the ledger has
 * charged for this connection. The destructor and setUserId rely on that when they move the whole
 * amount at once.
 */
#include "ConnectionAccount.h"

#include "ConnectionAdmission.h"

ConnectionAccount::ConnectionAccount(std::shared_ptr<ClientLedger> ledger, const QHostAddress& address, QObject* socket,
                                     std::function<void()> onGone)
    : QObject(socket), m_ledger(std::move(ledger)), m_onGone(std::move(onGone))
{
    m_charge.addressKey = ConnectionAdmission::addressKey(address);
}

ConnectionAccount::~ConnectionAccount()
{
    {
        // The lock ends with this block, so m_onGone runs without it and may itself use the
        // ledger.
        const std::lock_guard<std::mutex> lock(m_ledger->m_mutex);
        m_ledger->moveLocked(m_charge, -m_heldTotal);
    }
    if (m_onGone)
        m_onGone();
}

ConnectionAccount* ConnectionAccount::of(const QObject* socket)
{
    return socket ? socket->findChild<ConnectionAccount*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

void ConnectionAccount::setUserId(qint64 userId)
{
    const std::lock_guard<std::mutex> lock(m_ledger->m_mutex);
    if (userId == m_charge.userId)
        return;
    // The old user must be relieved before the id changes. With 10 MiB held, a change from user 7
    // to 9 takes 10 MiB from 7 and gives them to 9; address and total end as they were.
    m_ledger->moveLocked(m_charge, -m_heldTotal);
    m_charge.userId = userId;
    m_ledger->moveLocked(m_charge, m_heldTotal);
}

qint64 ConnectionAccount::userId() const
{
    const std::lock_guard<std::mutex> lock(m_ledger->m_mutex);
    return m_charge.userId;
}

void ConnectionAccount::set(Holder holder, qint64 bytes)
{
    const std::lock_guard<std::mutex> lock(m_ledger->m_mutex);
    qint64& held = m_held[size_t(holder)];
    // A negative figure counts as 0. Going from 300 bytes to 100 gives a delta of -200.
    const qint64 delta = qMax<qint64>(0, bytes) - held;
    held += delta;
    m_heldTotal += delta;
    m_ledger->moveLocked(m_charge, delta);
}

void ConnectionAccount::add(Holder holder, qint64 delta)
{
    const std::lock_guard<std::mutex> lock(m_ledger->m_mutex);
    qint64& held = m_held[size_t(holder)];
    // A release of more than was charged releases what was.
    delta = qMax(delta, -held);
    held += delta;
    m_heldTotal += delta;
    m_ledger->moveLocked(m_charge, delta);
}

qint64 ConnectionAccount::held(Holder holder) const
{
    const std::lock_guard<std::mutex> lock(m_ledger->m_mutex);
    return m_held[size_t(holder)];
}

qint64 ConnectionAccount::held() const
{
    const std::lock_guard<std::mutex> lock(m_ledger->m_mutex);
    return m_heldTotal;
}

bool ConnectionAccount::wouldExceed(qint64 extra) const
{
    const std::lock_guard<std::mutex> lock(m_ledger->m_mutex);
    return m_ledger->isOverLocked(m_charge, m_heldTotal, extra);
}

bool ConnectionAccount::isOverBoundPastGrace()
{
    if (!isOverBound()) {
        m_overSince.invalidate();
        return false;
    }
    // The first call over a bound starts the clock, later ones measure from it, so the answer
    // depends on repeated calls.
    if (!m_overSince.isValid())
        m_overSince.start();
    return m_overSince.elapsed() > bounds().graceMs;
}

#include "moc_ConnectionAccount.cpp"
