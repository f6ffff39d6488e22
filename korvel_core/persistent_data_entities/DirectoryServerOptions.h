#pragma once

// The directory (LDAP) binding of the server: where the directory is, how the server binds to it,
// how users authenticate against it, whether and how often users are synchronised, and which
// directory attribute fills which profile field. Stored as the data of a server property and
// carried by the options requests and events.
// A plain value; any thread may use its own copy.
// The admin password is a secret: the debug text shows only its length, and what goes to a client
// is withSecretsBlanked().

#include <persistent_data_entities/DirectoryFieldMapping.h>
#include <qtaux_core/prime/HostPort.h>

#include <QByteArray>
#include <QString>

class DirectoryServerOptions
{
public:
    // The null record: a null HostPort and the all-empty field mapping.
    DirectoryServerOptions() = default;
    DirectoryServerOptions(bool isDirectoryServerEnabled, const HostPort& hostPort, bool isSslEnabled,
                           const QString& adminDn, const QString& adminPassword, const QString& baseDnForUserAuth,
                           const QString& attrNameForUserAuth, bool isUserSyncEnabled,
                           qint64 userSyncIntervalInMillis, const DirectoryFieldMapping& fieldMapping);

    // Directory off, port 636 with TLS, hourly synchronisation, the default field mapping.
    static const DirectoryServerOptions& defaultValue();

    bool isNull() const { return m_isNull; }
    bool isDirectoryServerEnabled() const { return m_isDirectoryServerEnabled; }
    const HostPort& hostPort() const { return m_hostPort; }
    bool isSslEnabled() const { return m_isSslEnabled; }
    const QString& adminDn() const { return m_adminDn; }
    const QString& adminPassword() const { return m_adminPassword; }
    const QString& baseDnForUserAuth() const { return m_baseDnForUserAuth; }
    const QString& attrNameForUserAuth() const { return m_attrNameForUserAuth; }
    bool isUserSyncEnabled() const { return m_isUserSyncEnabled; }
    qint64 userSyncIntervalInMillis() const { return m_userSyncIntervalInMillis; }
    const DirectoryFieldMapping& fieldMapping() const { return m_fieldMapping; }

    // The same record with the admin password empty.
    DirectoryServerOptions withSecretsBlanked() const;

    // Empty bytes give the null record silently; damaged bytes give it after a critical log line.
    static DirectoryServerOptions fromByteArray(const QByteArray& bytes);
    // Zero bytes for the null record.
    QByteArray toByteArray() const;

    QString toString() const;

private:
    bool m_isNull = true;
    bool m_isDirectoryServerEnabled = false;
    HostPort m_hostPort;
    bool m_isSslEnabled = false;
    QString m_adminDn;
    QString m_adminPassword;
    QString m_baseDnForUserAuth;
    QString m_attrNameForUserAuth;
    bool m_isUserSyncEnabled = false;
    qint64 m_userSyncIntervalInMillis = 0;
    DirectoryFieldMapping m_fieldMapping;
};
