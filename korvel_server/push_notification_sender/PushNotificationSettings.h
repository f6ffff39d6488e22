#pragma once

// Where the push service sends and how long it waits: the push-token service, the APNs endpoints
// and topic, the FCM host and project, and the intervals of the token refresh and the delay queue.
// The server reads them from the file "push_notifications.ini" of its storage folder (the keys are
// listed in the README); a missing file or key keeps the default. Tests build them directly and
// point every address at loopback. A plain copyable value.

#include <QString>

class PushNotificationSettings
{
public:
    static constexpr const char* kFileName = "push_notifications.ini";

    // Host or host:port of the push-token service, asked over HTTPS; empty: no token is asked for.
    QString tokenServiceHost;
    // https base addresses without a path.
    QString apnsProductionEndpoint = QStringLiteral("https://api.push.apple.com");
    QString apnsSandboxEndpoint = QStringLiteral("https://api.sandbox.push.apple.com");
    // The bundle identifier of the iOS app; VoIP pushes go to it followed by ".voip".
    QString apnsTopic;
    // Host or host:port of the FCM service, asked over HTTPS.
    QString fcmHost = QStringLiteral("fcm.googleapis.com");
    QString fcmProjectId;

    qint64 tokenRefreshIntervalMs = 60000;
    // A token with less time left than this is asked for anew.
    qint64 tokenRefreshMarginSeconds = 600;
    // How long a text-message notification waits for its recipient to read the message.
    qint64 textMessageDelayMs = 5000;
    qint64 textMessageQueueTickMs = 500;

    // The settings of the file in that folder; the defaults where it says nothing. An unreadable
    // or malformed file is logged and gives the defaults.
    static PushNotificationSettings fromStorageFolder(const QString& storageFolderPath);
    static PushNotificationSettings fromFile(const QString& filePath);
};
