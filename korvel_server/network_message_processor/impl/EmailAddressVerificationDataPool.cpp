/*
 * Issues and looks up verification codes and limits how many are mailed, with two in-memory lists
 * that share one clock. Both add() and takeMailSlot() sweep old entries before they look at the
 * lists, and a timer sweeps between calls. The two are independent: add() does not count a mail,
 * so the caller has to take a slot itself.
 */
#include "EmailAddressVerificationDataPool.h"

#include <QDateTime>
#include <QRandomGenerator>

namespace network_message_processor_impl
{

namespace
{
const char* const InstanceName = "network_message_processor_impl::EmailAddressVerificationDataPool::instance";
}

EmailAddressVerificationDataPool* EmailAddressVerificationDataPool::instance(QObject* parent)
{
    // The parent's direct children act as the registry: a later call with the same parent finds
    // the pool by type and name.
    if (auto* pool = parent->findChild<EmailAddressVerificationDataPool*>(QLatin1String(InstanceName),
                                                                          Qt::FindDirectChildrenOnly))
        return pool;
    return new EmailAddressVerificationDataPool(parent);
}

EmailAddressVerificationDataPool::EmailAddressVerificationDataPool(QObject* parent)
    : QObject(parent), m_clock([] { return QDateTime::currentMSecsSinceEpoch(); })
{
    // Without this name instance() would not find the pool and would make another at each call.
    setObjectName(QLatin1String(InstanceName));
    connect(&m_sweepTimer, &QTimer::timeout, this, &EmailAddressVerificationDataPool::service);
    m_sweepTimer.start(SweepIntervalMs);
}

EmailAddressVerificationData EmailAddressVerificationDataPool::add(const QString& userName, const QString& emailAddress)
{
    service();
    // Either match is enough, so one call can drop two records: one with this name and one with
    // this address.
    m_records.removeIf([&](const EmailAddressVerificationData& record) {
        return record.userName == userName || record.emailAddress == emailAddress;
    });
    // Two 32-bit values are 8 bytes, which become 16 hex digits.
    quint32 random[2];
    QRandomGenerator::system()->fillRange(random);
    EmailAddressVerificationData record;
    record.isNull = false;
    record.userName = userName;
    record.emailAddress = emailAddress;
    record.verificationCode =
        QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(random), sizeof(random)).toHex().toUpper());
    record.createdUtcMillis = m_clock();
    m_records.append(record);
    return record;
}

bool EmailAddressVerificationDataPool::takeMailSlot(const QString& client, const QString& emailAddress)
{
    service();
    const QString address = emailAddress.trimmed().toCaseFolded();
    int toAddress = 0;
    int byClient = 0;
    for (const MailSent& mail : std::as_const(m_mailsSent)) {
        toAddress += mail.emailAddress == address;
        byClient += mail.client == client;
    }
    // The limits count mails already recorded: with 5 to an address the sixth is refused. A
    // refusal is not recorded, so retrying does not prolong the wait.
    if (toAddress >= MaxCodesPerAddress || byClient >= MaxCodesPerClient)
        return false;
    m_mailsSent.append({m_clock(), client, address});
    return true;
}

EmailAddressVerificationData EmailAddressVerificationDataPool::findByUserName(const QString& userName) const
{
    for (const EmailAddressVerificationData& record : m_records) {
        if (record.userName == userName)
            return record;
    }
    return {};
}

void EmailAddressVerificationDataPool::service()
{
    const qint64 now = m_clock();
    // The two limits differ at the edge: a code issued at 0 stays at 300000 and goes at 300001,
    // while a mail sent at 0 stops counting at exactly 3600000.
    m_records.removeIf(
        [now](const EmailAddressVerificationData& record) { return record.createdUtcMillis + LifetimeMs < now; });
    m_mailsSent.removeIf([now](const MailSent& mail) { return mail.utcMillis + RateWindowMs <= now; });
}

} // namespace network_message_processor_impl

#include "moc_EmailAddressVerificationDataPool.cpp"
