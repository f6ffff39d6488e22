/*
 * Saves and restores a session's client data as a map from small numeric keys to values, so a
 * field is found by its key and not by its position. toByteArray and fromByteArray share the key
 * enum and must agree on the value type of each key. There is no null flag, so a caller cannot
 * tell unreadable bytes from saved default properties.
 */
#include "UserSessionSnapshotProperties.h"

#include <qtaux_core/serialization/ArgMap.h>

namespace
{
// These numbers are part of the stored bytes: renumbering one would make saved snapshots read back
// wrongly. A new field needs an unused number.
enum SnapshotPropertyKey : qint16 {
    ClientTypeKey = 1,
    ClientDeviceTokenKey = 2,
    VoIPDeviceTokenKey = 3,
    PushNotificationEncryptionKeyKey = 4,
    IsClientSignedByProductionCertificateKey = 5,
};
}

UserSessionSnapshotProperties::UserSessionSnapshotProperties(ClientType clientType,
                                                             const QString& clientDeviceToken,
                                                             const QString& voIPDeviceToken,
                                                             const QByteArray& pushNotificationEncryptionKey,
                                                             bool isClientSignedByProductionCertificate)
    : m_clientType(clientType)
    , m_clientDeviceToken(clientDeviceToken)
    , m_voIPDeviceToken(voIPDeviceToken)
    , m_pushNotificationEncryptionKey(pushNotificationEncryptionKey)
    , m_isClientSignedByProductionCertificate(isClientSignedByProductionCertificate)
{
}

QByteArray UserSessionSnapshotProperties::toByteArray() const
{
    ArgMap map;
    // The cast makes the stored type qint8, matching the qint8 default that fromByteArray passes
    // for this key.
    map.insert(ClientTypeKey, qint8(m_clientType.intValue()));
    map.insert(ClientDeviceTokenKey, m_clientDeviceToken);
    map.insert(VoIPDeviceTokenKey, m_voIPDeviceToken);
    map.insert(PushNotificationEncryptionKeyKey, m_pushNotificationEncryptionKey);
    map.insert(IsClientSignedByProductionCertificateKey, m_isClientSignedByProductionCertificate);
    return map.toByteArray();
}

UserSessionSnapshotProperties UserSessionSnapshotProperties::fromByteArray(const QByteArray& bytes)
{
    ArgMap map;
    if (!ArgMap::fromByteArray(bytes, &map))
        return {};
    // Each key is looked up on its own, so a map holding only key 2 still yields its device token.
    return UserSessionSnapshotProperties(ClientType::fromInt(map.value(ClientTypeKey, qint8(-1))),
                                         map.value(ClientDeviceTokenKey, QString()),
                                         map.value(VoIPDeviceTokenKey, QString()),
                                         map.value(PushNotificationEncryptionKeyKey, QByteArray()),
                                         map.value(IsClientSignedByProductionCertificateKey, false));
}
