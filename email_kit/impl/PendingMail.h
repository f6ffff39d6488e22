#pragma once

// A queued mail and the tag its result is reported with. A copyable value.

#include <email_kit/MailMessage.h>

#include <QString>

namespace email_kit_impl
{
class PendingMail
{
public:
    PendingMail() = default;
    PendingMail(const MailMessage& mailMessage, const QString& mailTag)
        : m_isNull(false), m_mailMessage(mailMessage), m_mailTag(mailTag)
    {
    }

    bool isNull() const { return m_isNull; }
    const MailMessage& mailMessage() const { return m_mailMessage; }
    const QString& mailTag() const { return m_mailTag; }

private:
    bool m_isNull = true;
    MailMessage m_mailMessage;
    QString m_mailTag;
};
}
