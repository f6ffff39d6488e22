#pragma once

// One incoming call for one device: the callee session's client type, its token for calls (the
// VoIP token on iOS, the device token on Android), signing flag and key, and the call. A plain
// copyable value built by makeCallPushNotification.

#include <persistent_data_entities/ClientType.h>

#include <QByteArray>
#include <QString>

struct CallPushNotification
{
    ClientType clientType = ClientType::Unknown;
    QByteArray callId;
    QByteArray serverId;
    QString clientDeviceToken;
    // Empty when the caller is not found.
    QString callerUserName;
    qint64 callerUserId = -1;
    qint64 calleeUserId = -1;
    qint64 roomId = -1;
    bool isClientSignedByProductionCertificate = false;
    QByteArray pushNotificationEncryptionKey;
};
