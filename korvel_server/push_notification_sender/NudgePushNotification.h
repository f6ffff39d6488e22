#pragma once

// One nudge for one device: the target session's client type, token, signing flag and key, the
// nudging user and the room. A plain copyable value built by makeNudgePushNotification.

#include <persistent_data_entities/ClientType.h>

#include <QByteArray>
#include <QString>

struct NudgePushNotification
{
    ClientType clientType = ClientType::Unknown;
    // The nudging user's display name.
    QString title;
    // The title followed by " is calling you".
    QString body;
    QString clientDeviceToken;
    QByteArray serverId;
    // The nudging user (the sender, not the recipient).
    qint64 userId = -1;
    qint64 roomId = -1;
    bool isClientSignedByProductionCertificate = false;
    QByteArray pushNotificationEncryptionKey;
};
