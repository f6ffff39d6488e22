/*
 * Compares the old and new permissions carried by a server property event and, on a switch to
 * Denied, writes each marked user back without the mark.
 */
#include "CanUsersChangePasswordChangeWatcher.h"

#include <engine/Engine.h>
#include <engine/EngineEvents.h>
#include <engine/UserEngine.h>
#include <persistent_data_entities/GlobalPermissions.h>
#include <persistent_data_entities/UserSet.h>

#include <QDateTime>

CanUsersChangePasswordChangeWatcher::CanUsersChangePasswordChangeWatcher(Engine* engine, QObject* parent)
    : QObject(parent), m_engine(engine)
{
    // A direct connection runs the handler inside the emit, while the event reference is still
    // valid.
    connect(m_engine, &Engine::engineEvent, this, &CanUsersChangePasswordChangeWatcher::onEngineEvent,
            Qt::DirectConnection);
}

void CanUsersChangePasswordChangeWatcher::onEngineEvent(const EngineEvent& event)
{
    if (event.type() != EngineEventType::ServerPropertyChangedEngineEvent)
        return;
    // The type check above is what makes this downcast valid.
    const auto& changed = static_cast<const ServerPropertyChangedEngineEvent&>(event);
    const PermissionState now = changed.serverProperty().toBasicGlobalPermissions().canChangePassword();
    const PermissionState before = changed.oldServerProperty().toBasicGlobalPermissions().canChangePassword();
    // Denied to Denied is no change, and a move to another state leaves the marks alone.
    if (now == before || now != PermissionState::Denied)
        return;
    UserEngine* users = m_engine->userEngine();
    // Held in a local so the list stays alive while the loop updates users.
    const UserSet all = users->selectAllUsers();
    for (const User& user : all.list()) {
        if (!user.properties().isUserForcedToChangeItsPassword())
            continue;
        User cleared = user;
        UserProperties properties = user.properties();
        properties.setIsUserForcedToChangeItsPassword(false);
        cleared.setProperties(properties);
        cleared.setLastModifiedUtcMillis(QDateTime::currentMSecsSinceEpoch());
        users->updateUser(cleared);
    }
}

#include "moc_CanUsersChangePasswordChangeWatcher.cpp"
