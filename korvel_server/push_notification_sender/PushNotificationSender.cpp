/*
 * Chooses the settings and creates the concrete sender behind the abstract class, so callers never
 * name the implementation. Both create functions end in the same place, and the returned object is
 * handed to the given parent.
 */
#include "PushNotificationSender.h"

#include <push_notification_sender/PushServerId.h>
#include <push_notification_sender/impl/PushNotificationSenderImpl.h>

#include <engine/Engine.h>

#include <QFileInfo>

PushNotificationSender::PushNotificationSender(QObject* parent) : QObject(parent)
{
}

PushNotificationSender* PushNotificationSender::create(Engine* engine, QObject* parent)
{
    const QString databasePath = engine->databaseFilePathName();
    // An empty path or one starting with a colon, such as SQLite's ":memory:", has no folder to
    // read settings from, so the defaults apply.
    const PushNotificationSettings settings = databasePath.isEmpty() || databasePath.startsWith(u':')
        ? PushNotificationSettings()
        : PushNotificationSettings::fromStorageFolder(QFileInfo(databasePath).absolutePath());
    return create(engine, settings, parent);
}

PushNotificationSender* PushNotificationSender::create(Engine* engine, const PushNotificationSettings& settings,
                                                       QObject* parent)
{
    // Made at start, so the id exists before the first notification needs it.
    PushServerId::of(engine);
    return new push_notification_sender_impl::PushNotificationSenderImpl(engine, settings, parent);
}

#include "moc_PushNotificationSender.cpp"
