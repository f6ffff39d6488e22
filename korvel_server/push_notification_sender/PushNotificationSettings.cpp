/*
 * Turns the [push] section of an INI file into a settings value. The folder form only appends the
 * file name and hands over to the file form, which starts from the in-class defaults and
 * overwrites them one key at a time through two small helpers, one for text and one for intervals.
 * Each failure path returns a usable value, so the caller needs no error check.
 */
#include "PushNotificationSettings.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

PushNotificationSettings PushNotificationSettings::fromStorageFolder(const QString& storageFolderPath)
{
    return fromFile(QDir(storageFolderPath).filePath(QString::fromLatin1(kFileName)));
}

PushNotificationSettings PushNotificationSettings::fromFile(const QString& filePath)
{
    PushNotificationSettings settings;
    if (!QFileInfo::exists(filePath))
        return settings;
    QSettings file(filePath, QSettings::IniFormat);
    if (file.status() != QSettings::NoError) {
        qWarning().noquote() << "Cannot read the push notification settings" << filePath
                             << "; the defaults are used.";
        return settings;
    }
    file.beginGroup(QStringLiteral("push"));
    // The current value is passed as the fallback, so an absent key changes nothing, while a key
    // present with an empty value replaces the default by an empty string.
    const auto text = [&file](const char* key, QString& value) {
        value = file.value(QString::fromLatin1(key), value).toString().trimmed();
    };
    const auto interval = [&file, &filePath](const char* key, qint64& value) {
        bool ok = false;
        // An absent key stays silent; a stored 0, -5 or abc is logged and leaves the default, such
        // as 500 for the queue tick.
        const QVariant stored = file.value(QString::fromLatin1(key));
        if (!stored.isValid())
            return;
        const qint64 number = stored.toLongLong(&ok);
        if (ok && number > 0)
            value = number;
        else
            qWarning().noquote() << "Ignoring the push notification setting" << key << "of" << filePath
                                 << ": not a positive number.";
    };
    text("token_service_host", settings.tokenServiceHost);
    text("apns_production_endpoint", settings.apnsProductionEndpoint);
    text("apns_sandbox_endpoint", settings.apnsSandboxEndpoint);
    text("apns_topic", settings.apnsTopic);
    text("fcm_host", settings.fcmHost);
    text("fcm_project_id", settings.fcmProjectId);
    interval("token_refresh_interval_ms", settings.tokenRefreshIntervalMs);
    interval("token_refresh_margin_s", settings.tokenRefreshMarginSeconds);
    interval("text_message_delay_ms", settings.textMessageDelayMs);
    interval("text_message_queue_tick_ms", settings.textMessageQueueTickMs);
    return settings;
}
