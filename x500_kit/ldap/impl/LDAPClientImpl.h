#pragma once

// The LDAP client behind LdapClient: numbers requests from 1 (never reset, never reused), writes
// them at once, cuts at most one message per read pass from the receive buffer and announces it
// with newLDAPMessage, its own handler first (bind responses), then the handles in creation order.
// A message header that can never be valid sends the client to Error. The creating thread only.

#include <ldap/LdapClient.h>
#include <ldap/impl/LDAPSocket.h>

#include <QByteArray>

namespace ldap_impl
{
class LDAPMessage;

class LDAPClientImpl : public LdapClient
{
    Q_OBJECT

public:
    explicit LDAPClientImpl(QObject* parent);

    // For tests: the connection timeout of sockets made by later connects.
    void setConnectTimeoutMillis(int millis) { m_connectTimeoutMillis = millis; }

    void connect(const QString& host, quint16 port, bool useSsl) override;
    void bind(const QString& dn, const QString& password) override;
    void unbind() override;
    LdapSearchResults* search(const LdapSearchParameters& parameters) override;
    LdapOperationResult* add(const QString& dn, const QList<LdapAttribute>& attributes) override;
    LdapOperationResult* deleteEntry(const QString& dn) override;
    LdapOperationResult* compare(const QString& dn, const QString& attributeDesc, const QByteArray& assertionValue) override;
    LdapOperationResult* modifyDN(const QString& dn, const QString& newRdn, bool deleteOldRdn,
                                  const QString& newSuperior) override;
    LdapOperationResult* modify(const QString& dn, const QList<LdapModifyOption>& modifications) override;
    State state() const override { return m_state; }
    // Disconnected, BindFailed and Error fail every request still in progress.
    bool endsOutstandingRequests() const;

Q_SIGNALS:
    void newLDAPMessage(const ldap_impl::LDAPMessage& message);

private Q_SLOTS:
    void onSocketReady();
    void onSocketError();
    void onSocketDisconnected();
    void onSocketReadyRead();
    void onNewLDAPMessage(const ldap_impl::LDAPMessage& message);

private:
    void setState(State state);
    // Writes the request with the next message id and gives that id.
    qint32 send(const LDAPMessage& request);
    LdapOperationResult* sendOperation(const LDAPMessage& request);

    State m_state = Disconnected;
    LDAPSocket* m_socket;
    QByteArray m_receiveBuffer;
    qint32 m_nextMessageId = 1;
    int m_connectTimeoutMillis = LDAPSocket::DefaultConnectTimeoutMillis;
};
}
