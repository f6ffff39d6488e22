/*
 * Follows one modify, add, delete, modify DN or compare request from InProgress to its outcome. A
 * response with the handle's message id makes it Done, and a client state change that ends
 * outstanding requests makes it Failed. Both slots set the fields first and emit stateChanged
 * last.
 */
#include <ldap/impl/LDAPOperationResultImpl.h>

#include <ldap/impl/LDAPClientImpl.h>
#include <ldap/impl/LDAPMessage.h>

namespace ldap_impl
{
LDAPOperationResultImpl::LDAPOperationResultImpl(LDAPClientImpl* client, qint32 messageId)
    : LdapOperationResult(client), m_client(client), m_messageId(messageId)
{
    QObject::connect(client, &LdapClient::stateChanged, this, &LDAPOperationResultImpl::onClientStateChanged);
    QObject::connect(client, &LDAPClientImpl::newLDAPMessage, this, &LDAPOperationResultImpl::onMessage);
}

LdapClient* LDAPOperationResultImpl::client() const
{
    return m_client;
}

void LDAPOperationResultImpl::onMessage(const LDAPMessage& message)
{
    if (message.messageId() != m_messageId)
        return;
    // The id decides; the response kind is not matched against the request.
    const LdapResult* result = nullptr;
    // The casts hold because createFromByteArray picks the class by this same tag. A null message
    // has tag -1 and ends in the default branch.
    switch (message.protocolOpTag()) {
    case LDAPMessageModifyResponse::Tag:
        result = &static_cast<const LDAPMessageModifyResponse&>(message).result();
        break;
    case LDAPMessageAddResponse::Tag:
        result = &static_cast<const LDAPMessageAddResponse&>(message).result();
        break;
    case LDAPMessageDeleteResponse::Tag:
        result = &static_cast<const LDAPMessageDeleteResponse&>(message).result();
        break;
    case LDAPMessageModifyDNResponse::Tag:
        result = &static_cast<const LDAPMessageModifyDNResponse&>(message).result();
        break;
    case LDAPMessageCompareResponse::Tag:
        result = &static_cast<const LDAPMessageCompareResponse&>(message).result();
        break;
    default:
        return;
    }
    // Stored before the signal, so that a listener reading result() from its slot sees the
    // response.
    m_result = *result;
    if (m_state != Done) {
        m_state = Done;
        Q_EMIT stateChanged();
    }
}

void LDAPOperationResultImpl::onClientStateChanged()
{
    // A handle that is Done keeps its outcome when the connection ends later.
    if (m_state == InProgress && m_client->endsOutstandingRequests()) {
        m_state = Failed;
        Q_EMIT stateChanged();
    }
}
}

#include "moc_LDAPOperationResultImpl.cpp"
