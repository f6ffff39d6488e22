/*
 * Parses memory bounds from text and keeps running byte sums per address, per user and in all. The
 * sums change only in moveLocked, which ConnectionAccount calls as a friend with m_mutex already
 * held, so its own figures and these move in one step. isOverLocked compares the same sums with
 * the bounds and merely answers; stopping or closing is the caller's part. The public readers take
 * the lock themselves, and the mutex is not recursive, so code that holds it must not call them.
 */
#include "ClientLedger.h"

namespace
{
bool parseBytes(QString text, qint64* value)
{
    qint64 unit = 1;
    const QChar suffix = text.isEmpty() ? QChar() : text.back().toUpper();
    if (suffix == u'K' || suffix == u'M' || suffix == u'G') {
        // "64M" gives unit 1048576 and number 64, so 67108864 bytes. A lower-case suffix works
        // too, since the comparison uses an upper-cased copy.
        unit = suffix == u'K' ? 1024 : suffix == u'M' ? ClientLedgerBounds::MiB : 1024 * ClientLedgerBounds::MiB;
        text.chop(1);
    }
    bool ok = false;
    // A lone "K" is empty after the chop and fails here, as an empty text does.
    const qint64 number = text.toLongLong(&ok);
    // Up to 1 TiB: beyond that a bound means nothing on any machine, and the product cannot overflow.
    if (!ok || number < 1 || number > (qint64(1) << 40) / unit)
        return false;
    *value = number * unit;
    return true;
}
} // namespace

bool ClientLedgerBounds::set(const QString& nameValue, QString* error)
{
    const qsizetype equals = nameValue.indexOf(u'=');
    // Without '=' the index is -1 and left(-1) gives the whole text, so the error for an unknown
    // name can quote it.
    const QString name = nameValue.left(equals).trimmed();
    const QString value = equals < 0 ? QString() : nameValue.mid(equals + 1).trimmed();
    if (name == u"grace") {
        bool ok = false;
        const int ms = value.toInt(&ok);
        if (!ok || ms < 1) {
            *error = QStringLiteral("The grace period must be a number of milliseconds above 0: \"%1\".").arg(nameValue);
            return false;
        }
        graceMs = ms;
        return true;
    }
    // parseBytes writes through this pointer only on success, so a wrong value leaves the chosen
    // bound as it was.
    qint64* const bound = name == u"connection" ? &connection
                          : name == u"address"  ? &address
                          : name == u"account"  ? &account
                          : name == u"total"    ? &total
                                                : nullptr;
    if (!bound) {
        *error = QStringLiteral("Unknown bound \"%1\": the bounds are connection, address, account, total and grace.")
                     .arg(name);
        return false;
    }
    if (!parseBytes(value, bound)) {
        *error = QStringLiteral("A bound must be a number of bytes above 0, with K, M or G after it if wanted: \"%1\".")
                     .arg(nameValue);
        return false;
    }
    return true;
}

bool ClientLedgerBounds::setAll(const QStringList& nameValues, QString* error)
{
    // Works on a copy, so one wrong text discards the earlier ones too: of "total=1G" and
    // "grace=0" neither takes effect. A name given twice keeps its last value.
    ClientLedgerBounds changed = *this;
    for (const QString& nameValue : nameValues) {
        if (!changed.set(nameValue, error))
            return false;
    }
    *this = changed;
    return true;
}

QString ClientLedgerBounds::describe()
{
    const ClientLedgerBounds defaults;
    const auto mib = [](qint64 bytes) { return QStringLiteral("%1M").arg(bytes / MiB); };
    return QStringLiteral("connection (what one connection holds, %1), address (all connections of one client "
                          "address, %2), account (all connections of one logged-in user, %3), total (%4), grace "
                          "(milliseconds a connection may stay over a bound before it is closed, %5)")
        .arg(mib(defaults.connection), mib(defaults.address), mib(defaults.account), mib(defaults.total))
        .arg(defaults.graceMs);
}

ClientLedger::ClientLedger(const ClientLedgerBounds& bounds) : m_bounds(bounds) {}

qint64 ClientLedger::heldTotal() const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_total;
}

qint64 ClientLedger::heldByAddress(const QByteArray& addressKey) const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    // An absent key reads as 0 and is not inserted.
    return m_byAddress.value(addressKey);
}

qint64 ClientLedger::heldByAccount(qint64 userId) const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    return m_byAccount.value(userId);
}

void ClientLedger::moveLocked(const Charge& charge, qint64 delta)
{
    if (delta == 0)
        return;
    m_total += delta;
    const auto settle = [delta](auto& hash, const auto& key) {
        auto it = hash.find(key);
        if (it == hash.end())
            it = hash.insert(key, 0);
        it.value() += delta;
        // An entry that falls to 0 goes, so the hashes do not grow with every client ever seen.
        if (it.value() <= 0)
            hash.erase(it);
    };
    settle(m_byAddress, charge.addressKey);
    // A negative id means no user: the bytes then count to the address and the total alone.
    if (charge.userId >= 0)
        settle(m_byAccount, charge.userId);
}

bool ClientLedger::isOverLocked(const Charge& charge, qint64 ofConnection, qint64 extra) const
{
    // The sums already include ofConnection, so only extra is added to them. Holding exactly a
    // bound is still within it; one byte more is over.
    return ofConnection + extra > m_bounds.connection || m_total + extra > m_bounds.total
           || m_byAddress.value(charge.addressKey) + extra > m_bounds.address
           || (charge.userId >= 0 && m_byAccount.value(charge.userId) + extra > m_bounds.account);
}
