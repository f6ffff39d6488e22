/*
 * Converts between decoded BER lists and the LDAP records used by the messages. Reading is all or
 * nothing: one bad element makes the whole record null. An entry is read through its attributes,
 * and writing an attribute gives the same name-and-SET pair that the reader takes.
 */
#include <ldap/impl/LDAPUtils.h>

#include <QDebug>

namespace ldap_impl::LDAPUtils
{
LdapResult asn1ArgsToLDAPResult(const Asn1ArgList& body)
{
    qint32 code = 0;
    QString dn;
    QString diagnosticMessage;
    if (!body.readEnumerated(0, &code) || !body.readOctetString(1, &dn) || !body.readOctetString(2, &diagnosticMessage)) {
        qCritical() << "Wrong args.";
        return {};
    }
    LdapResultCode resultCode = LdapResultCode::Other;
    // A code that LdapResultCode does not know counts as unreadable too, even when the three
    // elements are well formed.
    if (!LdapResultCode::fromInt(code, &resultCode)) {
        qCritical() << "Wrong args.";
        return {};
    }
    return LdapResult(resultCode, dn, diagnosticMessage);
}

Asn1ArgList ldapAttributeToAsn1Args(const LdapAttribute& attribute)
{
    Asn1ArgList values;
    for (const QByteArray& value : attribute.values)
        values.appendOctetString(value);
    Asn1ArgList list;
    list.appendOctetString(attribute.name);
    // The SET is written even with no values; in a modify request that deletes, an empty one
    // stands for the whole attribute.
    list.appendSet(values);
    return list;
}

LdapAttribute asn1ArgsToLdapAttribute(const Asn1ArgList& list)
{
    QString name;
    Asn1ArgList set;
    if (!list.readOctetString(0, &name) || !list.readSet(1, &set))
        return {};
    QList<QByteArray> values;
    values.reserve(set.count());
    for (qint64 i = 0; i < set.count(); ++i) {
        QByteArray value;
        if (!set.readOctetString(i, &value))
            return {};
        values.append(value);
    }
    return LdapAttribute(name, values);
}

LdapSearchResultEntry asn1ArgsToSearchResultEntry(const Asn1ArgList& body)
{
    LdapSearchResultEntry entry;
    Asn1ArgList attributes;
    if (!body.readOctetString(0, &entry.objectName) || !body.readSequence(1, &attributes))
        return {};
    entry.attributes.reserve(attributes.count());
    for (qint64 i = 0; i < attributes.count(); ++i) {
        Asn1ArgList pair;
        if (!attributes.readSequence(i, &pair))
            return {};
        LdapAttribute attribute = asn1ArgsToLdapAttribute(pair);
        if (attribute.isNull)
            return {};
        entry.attributes.append(std::move(attribute));
    }
    // Cleared last, once the attributes are read; if the second of three is bad, the caller gets a
    // null entry, not one with a single attribute.
    entry.isNull = false;
    return entry;
}
}
