#pragma once

// One binding to the configured directory server under one DN: makes its own LdapClient, connects
// it to the host, port and TLS setting of the current DirectoryServerOptions, binds with the DN
// and password as soon as the connection is ready, and logs each step. It never retries; its
// owner (the synchronizer, the directory login) watches client()->stateChanged, which reaches the
// session's own handler first, and deletes the session when done with it.
// Keeps, for the directory login, the attributes of the entry found for the user.
// Main thread only. The password never appears in a log line.

#include <ldap/LdapAttribute.h>

#include <QList>
#include <QObject>
#include <QString>

class Engine;
class LdapClient;

class DirectoryServerSession : public QObject
{
public:
    // Starts connecting at once; does not look at isDirectoryServerEnabled (the owner decides).
    DirectoryServerSession(Engine* engine, const QString& dn, const QString& password, QObject* parent);

    LdapClient* client() const { return m_client; }
    const QString& dn() const { return m_dn; }

    void setUserAttributes(const QList<LdapAttribute>& attributes) { m_userAttributes = attributes; }
    const QList<LdapAttribute>& userAttributes() const { return m_userAttributes; }

private:
    void onClientStateChanged();

    Engine* m_engine;
    QString m_dn;
    QString m_password;
    LdapClient* m_client;
    QList<LdapAttribute> m_userAttributes;
};
