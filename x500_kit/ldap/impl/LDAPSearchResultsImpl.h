#pragma once

// The search handle behind LdapSearchResults. It connects the client's stateChanged and then
// its newLDAPMessage when it is made, so it hears a message after the client and after every
// older handle. The client's thread only.

#include <ldap/LdapSearchResults.h>

namespace ldap_impl
{
class LDAPClientImpl;
class LDAPMessage;

class LDAPSearchResultsImpl : public LdapSearchResults
{
    Q_OBJECT

public:
    LDAPSearchResultsImpl(LDAPClientImpl* client, qint32 messageId, const LdapSearchParameters& parameters);

    LdapClient* client() const override;
    const State& state() const override { return m_state; }
    const QList<LdapSearchResultEntry>& entries() const override { return m_entries; }
    const LdapResult& result() const override { return m_result; }

private:
    void onMessage(const LDAPMessage& message);
    void onClientStateChanged();

    LDAPClientImpl* m_client;
    State m_state = InProgress;
    qint32 m_messageId;
    QList<LdapSearchResultEntry> m_entries;
    LdapResult m_result;
};
}
