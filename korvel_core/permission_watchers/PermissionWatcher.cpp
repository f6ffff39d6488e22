/*
 * Keeps a verdict current: the constructor subscribes to the engine, each event leads to
 * updatePermission, and that asks the subclass's determinePermission and compares the answer with
 * the held one. The static helpers answer role questions from the engine without needing a
 * watcher.
 */
#include "PermissionWatcher.h"

#include <engine/Engine.h>
#include <engine/EngineErrorText.h>
#include <engine/UserEngine.h>
#include <engine/UserToRoomRelationEngine.h>

#include <persistent_data_entities/User.h>
#include <persistent_data_entities/UserToRoomRelation.h>

#include <QDebug>

PermissionWatcher::PermissionWatcher(qint64 requesterUserId, Engine* engine, QObject* parent)
    : QObject(parent)
    , m_requesterUserId(requesterUserId)
    , m_engine(engine)
    , m_permission(false, QString())
{
    connect(m_engine, &Engine::engineEvent, this, &PermissionWatcher::onEngineEvent);
}

bool PermissionWatcher::isActiveAdmin(const User& user)
{
    // The null test comes first, so a failed lookup can be passed in directly and yields false.
    return !user.isNull() && user.isAdmin() && user.status() == UserStatus::Active;
}

bool PermissionWatcher::isActiveAdmin(qint64 userId, Engine* engine)
{
    return isActiveAdmin(engine->userEngine()->findUserByUserId(userId));
}

bool PermissionWatcher::isRoomModerator(qint64 userId, qint64 roomId, Engine* engine)
{
    const UserToRoomRelation relation = engine->userToRoomRelationEngine()->findUserToRoomRelation(userId, roomId);
    if (relation.isNull()) {
        qCritical() << EngineErrorText::userToRoomRelationNotFound(userId, roomId);
        return false;
    }
    return relation.properties().isModerator();
}

Permission PermissionWatcher::determinePermission() const
{
    // Reached when a subclass does not override this.
    qCritical() << "Implement me in subclass";
    return denied();
}

void PermissionWatcher::onEngineEvent(const EngineEvent& event)
{
    Q_UNUSED(event);
    updatePermission();
}

void PermissionWatcher::updatePermission()
{
    Permission permission = determinePermission();
    if (permission == m_permission)
        return;
    // Stored before the signal, so a slot that calls permission() already reads the new verdict. A
    // first decision equal to the initial denial with an empty reason emits nothing.
    m_permission = std::move(permission);
    emit changed();
}

#include "moc_PermissionWatcher.cpp"
