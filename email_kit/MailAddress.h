#pragma once

// A mailbox and the name shown for it. A copyable value; any thread.

#include <QString>

class MailAddress
{
public:
    MailAddress() = default;
    MailAddress(const QString& address, const QString& displayName)
        : m_isNull(false), m_address(address), m_displayName(displayName)
    {
    }

    bool isNull() const { return m_isNull; }
    // The bare mailbox, as used in MAIL FROM and RCPT TO.
    const QString& address() const { return m_address; }
    const QString& displayName() const { return m_displayName; }

private:
    bool m_isNull = true;
    QString m_address;
    QString m_displayName;
};
