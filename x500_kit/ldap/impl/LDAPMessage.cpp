/*
 * Turns request objects into BER octets and received octets into typed response objects. The base
 * toByteArray writes the message id and then one element, whose identifier and content come from
 * the virtual protocolOpIdentifier and protocolOpArgs, so a request class mostly supplies just its
 * arguments. In the other direction createFromByteArray picks a response class by its application
 * tag, and the constructor of that class parses the body at once and makes the message null if it
 * cannot. The outer SEQUENCE is neither written nor expected here: LDAPMessageEnvelope adds and
 * strips it.
 */
#include <ldap/impl/LDAPMessage.h>

#include <asn1/Asn1Length.h>
#include <ldap/impl/LDAPUtils.h>

#include <QDebug>

namespace ldap_impl
{
namespace
{
// The list writes its elements with no header around them, so a list of one integer is exactly the
// messageID element: id 5 gives 02 01 05.
QByteArray messageIdElement(qint32 messageId)
{
    Asn1ArgList list;
    list.appendInteger(messageId);
    return list.toByteArray();
}

// The length counts the content alone, not the identifier or itself; seven octets of content get
// the length octet 07.
QByteArray element(const Asn1Identifier& identifier, const QByteArray& content)
{
    return identifier.toByteArray() + Asn1Length(quint32(content.size())).toByteArray() + content;
}
}

LDAPMessage::LDAPMessage(int protocolOpTag, qint32 messageId)
    : m_isNull(false), m_protocolOpTag(protocolOpTag), m_messageId(messageId)
{
}

LDAPMessage::~LDAPMessage() = default;

// The id is reset along with the tag, so a response whose body could not be read no longer carries
// the id it came with, and a handle waiting for that id passes it over.
void LDAPMessage::makeNull()
{
    m_isNull = true;
    m_protocolOpTag = -1;
    m_messageId = -1;
}

QByteArray LDAPMessage::toByteArray() const
{
    if (m_isNull)
        return {};
    // The id has to come first: the reader takes element 0 as the id and element 1 as the
    // operation.
    return messageIdElement(m_messageId) + element(protocolOpIdentifier(), protocolOpArgs().toByteArray());
}

Asn1Identifier LDAPMessage::protocolOpIdentifier() const
{
    // The 1 sets the constructed bit, as the content is itself a series of elements. Tag 3 gives
    // 0x40 + 0x20 + 3 = 0x63.
    return Asn1Identifier(Asn1Identifier::Application, 1, m_protocolOpTag);
}

Asn1ArgList LDAPMessage::protocolOpArgs() const
{
    // The unbind request relies on this empty list for its zero-length content.
    return {};
}

LDAPMessageBindRequest::LDAPMessageBindRequest(qint32 messageId, const QString& name, const QString& password)
    : LDAPMessage(Tag, messageId), m_name(name), m_password(password)
{
}

// Version, name and credentials, in the order the protocol fixes; BER sequence members are told
// apart by position, so the appends cannot be swapped.
Asn1ArgList LDAPMessageBindRequest::protocolOpArgs() const
{
    Asn1ArgList body;
    body.appendInteger(3);
    body.appendOctetString(m_name);
    // AuthenticationChoice simple [0].
    body.appendContextSpecific(0, m_password);
    return body;
}

// An unbind request is a NULL in the protocol, which BER encodes as primitive. The base identifier
// would give 0x62 instead of 0x42.
Asn1Identifier LDAPMessageUnbindRequest::protocolOpIdentifier() const
{
    return Asn1Identifier(Asn1Identifier::Application, 0, Tag);
}

LDAPMessageSearchRequest::LDAPMessageSearchRequest(qint32 messageId, const LdapSearchParameters& parameters)
    : LDAPMessage(Tag, messageId), m_parameters(parameters)
{
}

Asn1ArgList LDAPMessageSearchRequest::protocolOpArgs() const
{
    Asn1ArgList body;
    // Checked before the first append because the filter is dereferenced below, and so that a
    // missing one leaves the body empty and not cut off halfway.
    if (!m_parameters.filter)
        return body;
    body.appendOctetString(m_parameters.baseObject);
    body.appendEnumerated(m_parameters.scope);
    body.appendEnumerated(m_parameters.derefAliases);
    body.appendInteger(m_parameters.sizeLimit);
    body.appendInteger(m_parameters.timeLimit);
    body.appendBoolean(m_parameters.typesOnly);
    m_parameters.filter->appendTo(&body);
    // The attribute list is appended even when it is empty, since the element is mandatory; to a
    // server an empty list means all user attributes.
    Asn1ArgList attributes;
    for (const QString& attribute : m_parameters.attributes)
        attributes.appendOctetString(attribute);
    body.appendSequence(attributes);
    return body;
}

LDAPMessageModifyRequest::LDAPMessageModifyRequest(qint32 messageId, const QString& objectDn,
                                                   const QList<LdapModifyOption>& modifications)
    : LDAPMessage(Tag, messageId), m_objectDn(objectDn), m_modifications(modifications)
{
}

// Builds from the inside out: operation and attribute form one change, the changes form a list,
// and the list follows the DN. The order of m_modifications is kept, which matters because a
// server applies the changes in sequence.
Asn1ArgList LDAPMessageModifyRequest::protocolOpArgs() const
{
    Asn1ArgList changes;
    for (const LdapModifyOption& modification : m_modifications) {
        Asn1ArgList change;
        change.appendEnumerated(modification.operation);
        change.appendSequence(LDAPUtils::ldapAttributeToAsn1Args(modification.attribute));
        changes.appendSequence(change);
    }
    Asn1ArgList body;
    body.appendOctetString(m_objectDn);
    body.appendSequence(changes);
    return body;
}

LDAPMessageAddRequest::LDAPMessageAddRequest(qint32 messageId, const QString& entryDn,
                                             const QList<LdapAttribute>& attributes)
    : LDAPMessage(Tag, messageId), m_entryDn(entryDn), m_attributes(attributes)
{
}

// Uses the same name-and-values pairs as a modify request, but with no operation in front of them.
Asn1ArgList LDAPMessageAddRequest::protocolOpArgs() const
{
    Asn1ArgList attributes;
    for (const LdapAttribute& attribute : m_attributes)
        attributes.appendSequence(LDAPUtils::ldapAttributeToAsn1Args(attribute));
    Asn1ArgList body;
    body.appendOctetString(m_entryDn);
    body.appendSequence(attributes);
    return body;
}

LDAPMessageDeleteRequest::LDAPMessageDeleteRequest(qint32 messageId, const QString& dn)
    : LDAPMessage(Tag, messageId), m_dn(dn)
{
}

// A delete request is the DN itself under the application tag, so the base encoding would put one
// header too many inside. Appending the DN as an OCTET STRING and reading it back strips that
// header: for "dc=x" the list holds 04 04 64 63 3D 78, and 4A 04 64 63 3D 78 follows the id.
QByteArray LDAPMessageDeleteRequest::toByteArray() const
{
    if (isNull())
        return {};
    QByteArray dn;
    protocolOpArgs().readOctetString(0, &dn);
    return messageIdElement(messageId()) + element(protocolOpIdentifier(), dn);
}

// Primitive to agree with toByteArray, which puts bare octets and no nested element under this
// identifier.
Asn1Identifier LDAPMessageDeleteRequest::protocolOpIdentifier() const
{
    return Asn1Identifier(Asn1Identifier::Application, 0, Tag);
}

Asn1ArgList LDAPMessageDeleteRequest::protocolOpArgs() const
{
    Asn1ArgList body;
    body.appendOctetString(m_dn);
    return body;
}

LDAPMessageModifyDNRequest::LDAPMessageModifyDNRequest(qint32 messageId, const QString& entryDn, const QString& newRdn,
                                                       bool deleteOldRdn, const QString& newSuperior)
    : LDAPMessage(Tag, messageId),
      m_entryDn(entryDn),
      m_newRdn(newRdn),
      m_deleteOldRdn(deleteOldRdn),
      m_newSuperior(newSuperior)
{
}

Asn1ArgList LDAPMessageModifyDNRequest::protocolOpArgs() const
{
    Asn1ArgList body;
    body.appendOctetString(m_entryDn);
    body.appendOctetString(m_newRdn);
    body.appendBoolean(m_deleteOldRdn);
    // The new superior is optional in the protocol. Without it the entry is renamed under its
    // present parent, while an empty one would name the root as the new parent.
    if (!m_newSuperior.isEmpty())
        body.appendContextSpecific(0, m_newSuperior);
    return body;
}

LDAPMessageCompareRequest::LDAPMessageCompareRequest(qint32 messageId, const QString& entryDn,
                                                     const QString& attributeDesc, const QByteArray& assertionValue)
    : LDAPMessage(Tag, messageId), m_entryDn(entryDn), m_attributeDesc(attributeDesc), m_assertionValue(assertionValue)
{
}

// Description and value are nested in a SEQUENCE of their own after the DN. The value goes out as
// the raw octets given, with no text conversion.
Asn1ArgList LDAPMessageCompareRequest::protocolOpArgs() const
{
    Asn1ArgList assertion;
    assertion.appendOctetString(m_attributeDesc);
    assertion.appendOctetString(m_assertionValue);
    Asn1ArgList body;
    body.appendOctetString(m_entryDn);
    body.appendSequence(assertion);
    return body;
}

// The base is set up with the real id first and the body is parsed next, so makeNull can still
// take back both id and tag once the result proves unreadable.
template <int ProtocolOpTag>
LDAPMessageResultResponse<ProtocolOpTag>::LDAPMessageResultResponse(qint32 messageId, const Asn1ArgList& body)
    : LDAPMessage(Tag, messageId), m_result(LDAPUtils::asn1ArgsToLDAPResult(body))
{
    if (m_result.isNull())
        makeNull();
}

// The constructor template is defined in this source file, so other files can link to it just for
// the tags instantiated here. A new response alias used elsewhere needs its line too.
template class LDAPMessageResultResponse<1>;
template class LDAPMessageResultResponse<5>;
template class LDAPMessageResultResponse<7>;
template class LDAPMessageResultResponse<9>;
template class LDAPMessageResultResponse<11>;
template class LDAPMessageResultResponse<13>;
template class LDAPMessageResultResponse<15>;

LDAPMessageSearchResultEntry::LDAPMessageSearchResultEntry(qint32 messageId, const Asn1ArgList& body)
    : LDAPMessage(Tag, messageId), m_entry(LDAPUtils::asn1ArgsToSearchResultEntry(body))
{
    if (m_entry.isNull)
        makeNull();
}

// Expects the envelope's content, without the outer header. For example 02 01 05 65 07 0A 01 00 04
// 00 04 00 is id 5 and tag 5, a successful search done. Callers have to test both the pointer and
// isNull, because a known tag with an unreadable body still yields an object.
std::unique_ptr<LDAPMessage> LDAPMessage::createFromByteArray(const QByteArray& content)
{
    Asn1ArgList elements;
    if (!Asn1ArgList::fromByteArray(content, &elements))
        return nullptr;
    qint32 messageId = 0;
    Asn1Identifier identifier;
    Asn1ArgList body;
    // A negative id is none the client ever sent.
    if (!elements.readInteger(0, &messageId) || messageId < 0 || !elements.readTagged(1, &identifier, &body))
        return nullptr;
    if (identifier.tagClass() == Asn1Identifier::Application) {
        switch (identifier.tagNumber()) {
        case LDAPMessageBindResponse::Tag:
            return std::make_unique<LDAPMessageBindResponse>(messageId, body);
        case LDAPMessageSearchResultEntry::Tag:
            return std::make_unique<LDAPMessageSearchResultEntry>(messageId, body);
        case LDAPMessageSearchResultDone::Tag:
            return std::make_unique<LDAPMessageSearchResultDone>(messageId, body);
        case LDAPMessageModifyResponse::Tag:
            return std::make_unique<LDAPMessageModifyResponse>(messageId, body);
        case LDAPMessageAddResponse::Tag:
            return std::make_unique<LDAPMessageAddResponse>(messageId, body);
        case LDAPMessageDeleteResponse::Tag:
            return std::make_unique<LDAPMessageDeleteResponse>(messageId, body);
        case LDAPMessageModifyDNResponse::Tag:
            return std::make_unique<LDAPMessageModifyDNResponse>(messageId, body);
        case LDAPMessageCompareResponse::Tag:
            return std::make_unique<LDAPMessageCompareResponse>(messageId, body);
        // Operations without a class here, such as a search result reference (19) or an extended
        // response (24), are logged below and dropped.
        default:
            break;
        }
    }
    QByteArray protocolOp;
    elements.readElement(1, true, &protocolOp);
    qCritical() << "Unhandled LDAPMessage: " << protocolOp;
    return nullptr;
}
}
