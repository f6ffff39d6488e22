/*
 * Builds server replies for tests from the inside out, the body first and then its two headers.
 */
#include "LdapServerReplies.h"

#include <asn1/Asn1ArgList.h>
#include <asn1/Asn1Length.h>

namespace
{
QByteArray wrap(char identifier, const QByteArray& content)
{
    return identifier + Asn1Length(quint32(content.size())).toByteArray() + content;
}
} // namespace

// protocolOp is the full identifier octet, not the tag number. Id 1, 0x61 and ldapSuccess() give
// 30 0C 02 01 01 61 07 and the seven body octets.
QByteArray ldapResponse(int messageId, char protocolOp, const QByteArray& body)
{
    Asn1ArgList id;
    id.appendInteger(messageId);
    return wrap(0x30, id.toByteArray() + wrap(protocolOp, body));
}

QByteArray ldapSuccess()
{
    return QByteArray::fromHex("0A0100 0400 0400");
}

QByteArray ldapEntry(const QString& dn, const QString& attribute, const QByteArray& value)
{
    Asn1ArgList values;
    values.appendOctetString(value);
    Asn1ArgList description;
    description.appendOctetString(attribute);
    description.appendSet(values);
    Asn1ArgList attributes;
    attributes.appendSequence(description);
    Asn1ArgList body;
    body.appendOctetString(dn);
    body.appendSequence(attributes);
    return body.toByteArray();
}
