#pragma once

// LDAPMessage PDUs (RFC 4511 4.1.1): the eight requests the client writes and the eight responses
// it reads. Requests own copies of their arguments; responses are read by createFromByteArray,
// which reads outside bytes: anything it cannot read gives no message or a null one, never a throw.
// Plain values; the thread of their client.

#include <asn1/Asn1ArgList.h>
#include <asn1/Asn1Identifier.h>
#include <ldap/LdapAttribute.h>
#include <ldap/LdapModifyOption.h>
#include <ldap/LdapResult.h>
#include <ldap/LdapSearchParameters.h>
#include <ldap/LdapSearchResultEntry.h>

#include <QByteArray>
#include <QList>
#include <QString>

#include <memory>

namespace ldap_impl
{
class LDAPMessage
{
public:
    // The null message: tag -1, message id -1.
    LDAPMessage() = default;
    LDAPMessage(int protocolOpTag, qint32 messageId);
    virtual ~LDAPMessage();

    // The messageID element and the protocolOp element; empty for a null message.
    virtual QByteArray toByteArray() const;
    // Application class, constructed, the protocolOp tag.
    virtual Asn1Identifier protocolOpIdentifier() const;
    // The protocolOp's content; responses have none to write.
    virtual Asn1ArgList protocolOpArgs() const;

    bool isNull() const { return m_isNull; }
    int protocolOpTag() const { return m_protocolOpTag; }
    qint32 messageId() const { return m_messageId; }

    // The message of one LDAPMessage SEQUENCE's content, or none for what the client cannot use.
    static std::unique_ptr<LDAPMessage> createFromByteArray(const QByteArray& content);

protected:
    void makeNull();

private:
    bool m_isNull = true;
    int m_protocolOpTag = -1;
    qint32 m_messageId = -1;
};

class LDAPMessageBindRequest : public LDAPMessage
{
public:
    static constexpr int Tag = 0;
    // Simple authentication, protocol version 3.
    LDAPMessageBindRequest(qint32 messageId, const QString& name, const QString& password);
    Asn1ArgList protocolOpArgs() const override;

private:
    QString m_name;
    QString m_password;
};

class LDAPMessageUnbindRequest : public LDAPMessage
{
public:
    static constexpr int Tag = 2;
    explicit LDAPMessageUnbindRequest(qint32 messageId) : LDAPMessage(Tag, messageId) {}
    // Primitive, empty: 42 00.
    Asn1Identifier protocolOpIdentifier() const override;
};

class LDAPMessageSearchRequest : public LDAPMessage
{
public:
    static constexpr int Tag = 3;
    LDAPMessageSearchRequest(qint32 messageId, const LdapSearchParameters& parameters);
    // Empty without a filter; the server answers that with an error of its choice.
    Asn1ArgList protocolOpArgs() const override;

private:
    LdapSearchParameters m_parameters;
};

class LDAPMessageModifyRequest : public LDAPMessage
{
public:
    static constexpr int Tag = 6;
    LDAPMessageModifyRequest(qint32 messageId, const QString& objectDn, const QList<LdapModifyOption>& modifications);
    Asn1ArgList protocolOpArgs() const override;

private:
    QString m_objectDn;
    QList<LdapModifyOption> m_modifications;
};

class LDAPMessageAddRequest : public LDAPMessage
{
public:
    static constexpr int Tag = 8;
    LDAPMessageAddRequest(qint32 messageId, const QString& entryDn, const QList<LdapAttribute>& attributes);
    Asn1ArgList protocolOpArgs() const override;

private:
    QString m_entryDn;
    QList<LdapAttribute> m_attributes;
};

class LDAPMessageDeleteRequest : public LDAPMessage
{
public:
    static constexpr int Tag = 10;
    LDAPMessageDeleteRequest(qint32 messageId, const QString& dn);
    // Primitive: 4A, the length and the DN's octets with no OCTET STRING header.
    QByteArray toByteArray() const override;
    Asn1Identifier protocolOpIdentifier() const override;
    Asn1ArgList protocolOpArgs() const override;

private:
    QString m_dn;
};

class LDAPMessageModifyDNRequest : public LDAPMessage
{
public:
    static constexpr int Tag = 12;
    // An empty new superior is left out.
    LDAPMessageModifyDNRequest(qint32 messageId, const QString& entryDn, const QString& newRdn, bool deleteOldRdn,
                               const QString& newSuperior);
    Asn1ArgList protocolOpArgs() const override;

private:
    QString m_entryDn;
    QString m_newRdn;
    bool m_deleteOldRdn;
    QString m_newSuperior;
};

class LDAPMessageCompareRequest : public LDAPMessage
{
public:
    static constexpr int Tag = 14;
    LDAPMessageCompareRequest(qint32 messageId, const QString& entryDn, const QString& attributeDesc,
                              const QByteArray& assertionValue);
    Asn1ArgList protocolOpArgs() const override;

private:
    QString m_entryDn;
    QString m_attributeDesc;
    QByteArray m_assertionValue;
};

// The seven responses that carry nothing but an LDAPResult; a body without a readable one makes a
// null message of the class.
template <int ProtocolOpTag>
class LDAPMessageResultResponse : public LDAPMessage
{
public:
    static constexpr int Tag = ProtocolOpTag;
    LDAPMessageResultResponse(qint32 messageId, const Asn1ArgList& body);
    const LdapResult& result() const { return m_result; }

private:
    LdapResult m_result;
};

using LDAPMessageBindResponse = LDAPMessageResultResponse<1>;
using LDAPMessageSearchResultDone = LDAPMessageResultResponse<5>;
using LDAPMessageModifyResponse = LDAPMessageResultResponse<7>;
using LDAPMessageAddResponse = LDAPMessageResultResponse<9>;
using LDAPMessageDeleteResponse = LDAPMessageResultResponse<11>;
using LDAPMessageModifyDNResponse = LDAPMessageResultResponse<13>;
using LDAPMessageCompareResponse = LDAPMessageResultResponse<15>;

class LDAPMessageSearchResultEntry : public LDAPMessage
{
public:
    static constexpr int Tag = 4;
    // An entry that cannot be read makes a null message, without a log line.
    LDAPMessageSearchResultEntry(qint32 messageId, const Asn1ArgList& body);
    const LdapSearchResultEntry& entry() const { return m_entry; }

private:
    LdapSearchResultEntry m_entry;
};
}
