/*
 * Frames messages for the stream: fromMessage and toByteArray wrap a message's octets for sending,
 * and takeFromBuffer unwraps received ones. An unfinished message stays in the buffer for a later
 * call. As one read may bring several messages, draining a buffer means calling until the cut is
 * no longer Message.
 */
#include <ldap/impl/LDAPMessageEnvelope.h>

#include <asn1/Asn1Identifier.h>
#include <asn1/Asn1Length.h>
#include <ldap/impl/LDAPMessage.h>

namespace ldap_impl
{
LDAPMessageEnvelope LDAPMessageEnvelope::fromMessage(const LDAPMessage& message)
{
    LDAPMessageEnvelope envelope;
    envelope.m_isNull = false;
    envelope.m_content = message.toByteArray();
    return envelope;
}

QByteArray LDAPMessageEnvelope::toByteArray() const
{
    if (m_isNull)
        return {};
    return asn1_identifiers::sequenceOctet + Asn1Length(quint32(m_content.size())).toByteArray() + m_content;
}

LDAPMessageEnvelope LDAPMessageEnvelope::takeFromBuffer(QByteArray& buffer, Cut* cut)
{
    Cut ignored;
    Cut& result = cut ? *cut : ignored;
    result = Cut::NeedMore;
    const qsizetype start = buffer.indexOf(asn1_identifiers::sequenceOctet);
    if (start < 0) {
        if (buffer.size() > MaxJunkSize)
            buffer.clear();
        return {};
    }
    if (start > 0)
        buffer.remove(0, start);
    if (buffer.size() < 2)
        return {};
    // The high bit marks the long form, whose low seven bits count the length octets that follow.
    // Checking the form first lets a null length below mean that octets are still to come.
    const auto lengthOctet = quint8(buffer[1]);
    if (lengthOctet & 0x80) {
        const int n = lengthOctet & 0x7F;
        if (n != 1 && n != 2 && n != 4) {
            result = Cut::Malformed;
            return {};
        }
    }
    const Asn1Length length = Asn1Length::read(buffer.constData() + 1, buffer.size() - 1);
    if (length.isNull())
        return {};
    if (length.value() > MaxContentSize) {
        result = Cut::Malformed;
        return {};
    }
    // For 30 82 01 00 the header is 1 + 3 = 4 octets and the content 256, so nothing is cut before
    // 260 octets are there.
    const qsizetype headerSize = 1 + length.encodedSize();
    if (buffer.size() - headerSize < qsizetype(length.value()))
        return {};
    LDAPMessageEnvelope envelope;
    envelope.m_isNull = false;
    envelope.m_content = buffer.mid(headerSize, length.value());
    buffer.remove(0, headerSize + length.value());
    result = Cut::Message;
    return envelope;
}
}
