/*
 * Judges whether a requester may grant or withdraw another user's administrator role. The static
 * decide checks the requester's own role, then that the target is someone else, then that the
 * target exists and would really change. The object stores the target and the wanted flag,
 * evaluates during construction and reuses both in determinePermission.
 */
#include "SetUserAdminRolePermissionWatcher.h"

#include <engine/Engine.h>
#include <engine/EngineErrorText.h>
#include <engine/UserEngine.h>
#include <persistent_data_entities/User.h>

SetUserAdminRolePermissionWatcher::SetUserAdminRolePermissionWatcher(qint64 targetUserId, bool isAdmin,
                                                                     qint64 requesterUserId, Engine* engine,
                                                                     QObject* parent)
    : PermissionWatcher(requesterUserId, engine, parent)
    , m_targetUserId(targetUserId)
    , m_isAdmin(isAdmin)
{
    updatePermission();
}

PermissionWatcher* SetUserAdminRolePermissionWatcher::clone(QObject* parent) const
{
    return new SetUserAdminRolePermissionWatcher(m_targetUserId, m_isAdmin, m_requesterUserId, m_engine, parent);
}

Permission SetUserAdminRolePermissionWatcher::determinePermission() const
{
    return decide(m_targetUserId, m_isAdmin, m_requesterUserId, m_engine);
}

Permission SetUserAdminRolePermissionWatcher::decide(qint64 targetUserId, bool isAdmin, qint64 requesterUserId,
                                                     Engine* engine)
{
    if (!isActiveAdmin(requesterUserId, engine))
        return denied();
    // Since nobody can change his own role, a permitted withdrawal always leaves the acting
    // administrator in place.
    if (targetUserId == requesterUserId)
        return denied(QStringLiteral("You can't enable or disable the admin role for yourself."));
    // Looked up only after the requester has passed, so others cannot learn from the reason
    // whether a user id exists.
    const User target = engine->userEngine()->findUserByUserId(targetUserId);
    if (target.isNull())
        return denied(EngineErrorText::userNotFound(targetUserId));
    // Two blanks between "is" and "admin" when asking for the role the user has.
    if (target.isAdmin() == isAdmin)
        return denied(QStringLiteral("The user already is ") + (isAdmin ? QString() : QStringLiteral("not")) +
                      QStringLiteral(" admin"));
    return granted();
}
