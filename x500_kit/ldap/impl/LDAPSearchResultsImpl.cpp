/*
 * Collects the answer to one search. Entries with the handle's message id pile up silently in
 * arrival order, and the closing search done message brings the result and the signal. If the
 * client ends its requests first, the handle turns Failed and keeps the entries received so far.
 */
#include <ldap/impl/LDAPSearchResultsImpl.h>

#include <ldap/impl/LDAPClientImpl.h>
#include <ldap/impl/LDAPMessage.h>

namespace ldap_impl
{
LDAPSearchResultsImpl::LDAPSearchResultsImpl(LDAPClientImpl* client, qint32 messageId,
                                             const LdapSearchParameters& parameters)
    : LdapSearchResults(parameters, client), m_client(client), m_messageId(messageId)
{
    QObject::connect(client, &LdapClient::stateChanged, this, &LDAPSearchResultsImpl::onClientStateChanged);
    QObject::connect(client, &LDAPClientImpl::newLDAPMessage, this, &LDAPSearchResultsImpl::onMessage);
}

LdapClient* LDAPSearchResultsImpl::client() const
{
    return m_client;
}

void LDAPSearchResultsImpl::onMessage(const LDAPMessage& message)
{
    if (message.messageId() != m_messageId)
        return;
    if (message.protocolOpTag() == LDAPMessageSearchResultEntry::Tag) {
        m_entries.append(static_cast<const LDAPMessageSearchResultEntry&>(message).entry());
    } else if (message.protocolOpTag() == LDAPMessageSearchResultDone::Tag && m_state != Done) {
        // Result and state are both in place before the signal, so a listener can read them and
        // the entries from its slot.
        m_result = static_cast<const LDAPMessageSearchResultDone&>(message).result();
        m_state = Done;
        Q_EMIT stateChanged();
    }
}

void LDAPSearchResultsImpl::onClientStateChanged()
{
    if (m_state == InProgress && m_client->endsOutstandingRequests()) {
        m_state = Failed;
        Q_EMIT stateChanged();
    }
}
}

#include "moc_LDAPSearchResultsImpl.cpp"
