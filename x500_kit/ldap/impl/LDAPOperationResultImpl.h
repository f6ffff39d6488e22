#pragma once

// The operation handle behind LdapOperationResult. It connects the client's stateChanged and then
// its newLDAPMessage when it is made, so it hears a message after the client and after every
// older handle. The client's thread only.

#include <ldap/LdapOperationResult.h>

namespace ldap_impl
{
class LDAPClientImpl;
class LDAPMessage;

class LDAPOperationResultImpl : public LdapOperationResult
{
    Q_OBJECT

public:
    LDAPOperationResultImpl(LDAPClientImpl* client, qint32 messageId);

    LdapClient* client() const override;
    const State& state() const override { return m_state; }
    const LdapResult& result() const override { return m_result; }

private:
    void onMessage(const LDAPMessage& message);
    void onClientStateChanged();

    LDAPClientImpl* m_client;
    State m_state = InProgress;
    qint32 m_messageId;
    LdapResult m_result;
};
}
