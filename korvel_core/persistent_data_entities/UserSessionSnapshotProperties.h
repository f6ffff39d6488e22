#pragma once

// The client data of a saved user session, from which the session is restored after a restart: platform,
// push device tokens, push payload key and the client's production-certificate flag. Stored in the
// session snapshot table as an ArgMap with the keys 1 to 5. Holds secrets (tokens, key): it has no debug
// text, and nothing sends it to clients. A copyable value; the default has type Unknown and empty fields.
// No locks: a thread uses its own copy.

#include <persistent_data_entities/ClientType.h>

#include <QByteArray>
#include <QString>

class UserSessionSnapshotProperties
{
public:
    UserSessionSnapshotProperties() = default;
    UserSessionSnapshotProperties(ClientType clientType,
                                  const QString& clientDeviceToken,
                                  const QString& voIPDeviceToken,
                                  const QByteArray& pushNotificationEncryptionKey,
                                  bool isClientSignedByProductionCertificate);

    ClientType clientType() const { return m_clientType; }
    const QString& clientDeviceToken() const { return m_clientDeviceToken; }
    // For an Android client its device token stands here.
    const QString& voIPDeviceToken() const { return m_voIPDeviceToken; }
    const QByteArray& pushNotificationEncryptionKey() const { return m_pushNotificationEncryptionKey; }
    bool isClientSignedByProductionCertificate() const { return m_isClientSignedByProductionCertificate; }

    // Writes all five keys.
    QByteArray toByteArray() const;
    // Bytes that are no ArgMap give the default properties silently; a missing key gives its default
    // (for the client type -1, logged and read as Unknown).
    static UserSessionSnapshotProperties fromByteArray(const QByteArray& bytes);

    bool operator==(const UserSessionSnapshotProperties& other) const = default;

private:
    ClientType m_clientType = ClientType::Unknown;
    QString m_clientDeviceToken;
    QString m_voIPDeviceToken;
    QByteArray m_pushNotificationEncryptionKey;
    bool m_isClientSignedByProductionCertificate = false;
};
