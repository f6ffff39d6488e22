#pragma once

// One new-message notification for one device: the target session's client type, token, signing
// flag and key, the texts to show and the ids the app opens. A plain copyable value; request
// processing builds it (makeTextMessagePushNotification), the sender only reads it.

#include <persistent_data_entities/ClientType.h>

#include <QByteArray>
#include <QString>

struct TextMessagePushNotification
{
    ClientType clientType = ClientType::Unknown;
    // The author's display name.
    QString title;
    // The message text made plain, cut to 256 UTF-16 units before mentions were resolved.
    QString body;
    QString clientDeviceToken;
    int badge = 0;
    QByteArray serverId;
    // The recipient.
    qint64 userId = -1;
    qint64 roomId = -1;
    qint64 textMessageId = -1;
    bool isClientSignedByProductionCertificate = false;
    QByteArray pushNotificationEncryptionKey;
};
