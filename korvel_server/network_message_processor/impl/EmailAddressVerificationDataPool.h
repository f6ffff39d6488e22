#pragma once

// The verification codes of self-registration, in memory only: a code per (user name, address),
// at most one per user name and one per address, kept for five minutes (a record exactly 300000 ms
// old stays). Each code is a mail to an address the requester chose, so the pool also counts the
// codes mailed per address (letter case and outer blanks ignored) and per client within a
// window, and refuses more. The server has one, made at its first use as the server's child.
// Main thread only.

#include <network_message_processor/impl/EmailAddressVerificationData.h>

#include <QList>
#include <QObject>
#include <QTimer>

#include <functional>

namespace network_message_processor_impl
{

class EmailAddressVerificationDataPool : public QObject
{
    Q_OBJECT

public:
    static constexpr qint64 LifetimeMs = 300000;
    static constexpr int SweepIntervalMs = 10000;
    // Codes mailed within one window, per address and per client (its peer address).
    static constexpr qint64 RateWindowMs = 3600000;
    static constexpr int MaxCodesPerAddress = 5;
    static constexpr int MaxCodesPerClient = 20;

    static EmailAddressVerificationDataPool* instance(QObject* parent);

    // Sweeps, drops every code of that user name or that address, and issues a new one.
    EmailAddressVerificationData add(const QString& userName, const QString& emailAddress);
    // Whether one more code may be mailed to the address for the client (whatever identifies it,
    // its peer address); when it may, the code is counted here and now.
    bool takeMailSlot(const QString& client, const QString& emailAddress);
    // The record of exactly that user name, whatever its age; the null record when there is none.
    EmailAddressVerificationData findByUserName(const QString& userName) const;

    // Tests move time by hand; UTC milliseconds.
    void setClockForTesting(const std::function<qint64()>& clock) { m_clock = clock; }

public Q_SLOTS:
    void service();

private:
    explicit EmailAddressVerificationDataPool(QObject* parent);

    struct MailSent
    {
        qint64 utcMillis = 0;
        QString client;
        QString emailAddress;
    };

    QList<EmailAddressVerificationData> m_records;
    // Oldest first; what the window has left behind is swept.
    QList<MailSent> m_mailsSent;
    QTimer m_sweepTimer;
    std::function<qint64()> m_clock;
};

} // namespace network_message_processor_impl
