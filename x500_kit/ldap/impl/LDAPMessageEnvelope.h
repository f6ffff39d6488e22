#pragma once

// One whole LDAPMessage in transit: the octets inside its outer SEQUENCE. takeFromBuffer cuts
// messages out of the client's receive buffer, which holds outside bytes. A plain value; the
// thread of its client.

#include <QByteArray>

namespace ldap_impl
{
class LDAPMessage;

class LDAPMessageEnvelope
{
public:
    // What takeFromBuffer found.
    enum class Cut {
        Message,   // the first message was cut off
        NeedMore,  // nothing whole yet; the buffer keeps what may still become a message
        Malformed  // the first message's header can never be valid: drop the connection
    };

    // The null envelope.
    LDAPMessageEnvelope() = default;
    static LDAPMessageEnvelope fromMessage(const LDAPMessage& message);

    bool isNull() const { return m_isNull; }
    const QByteArray& content() const { return m_content; }
    // 0x30, the length, the content; empty for a null envelope.
    QByteArray toByteArray() const;

    // The first whole message, removed from `buffer`; null otherwise. Octets before the first 0x30
    // are dropped, and a buffer of more than 1024 octets without one is cleared. The first message
    // is cut as soon as its content is complete, whatever follows it; a length form other than
    // short, 0x81, 0x82 and 0x84, or a length over 64 MiB, is Malformed and leaves the buffer as is.
    static LDAPMessageEnvelope takeFromBuffer(QByteArray& buffer, Cut* cut = nullptr);

    static constexpr quint32 MaxContentSize = 64 * 1024 * 1024;
    static constexpr qsizetype MaxJunkSize = 1024;

private:
    bool m_isNull = true;
    QByteArray m_content;
};
}
