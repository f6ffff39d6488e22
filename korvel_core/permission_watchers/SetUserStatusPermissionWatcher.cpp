/*
 * Answers whether a requester may move another account from its current status to a new one. A
 * watcher keeps the target, the accepted statuses and the new status, and hands them unchanged to
 * the static decide(), which reads the account afresh on each call. The checks run from the
 * requester to the target to the transition, and the first that fails supplies the reason.
 */
#include "SetUserStatusPermissionWatcher.h"

#include <engine/Engine.h>
#include <engine/EngineErrorText.h>
#include <engine/UserEngine.h>
#include <persistent_data_entities/User.h>

SetUserStatusPermissionWatcher::SetUserStatusPermissionWatcher(qint64 targetUserId,
                                                               const QList<UserStatus>& acceptedCurrentStatuses,
                                                               UserStatus newStatus, qint64 requesterUserId,
                                                               Engine* engine, QObject* parent)
    : PermissionWatcher(requesterUserId, engine, parent)
    , m_targetUserId(targetUserId)
    , m_acceptedCurrentStatuses(acceptedCurrentStatuses)
    , m_newStatus(newStatus)
{
    updatePermission();
}

PermissionWatcher* SetUserStatusPermissionWatcher::clone(QObject* parent) const
{
    return new SetUserStatusPermissionWatcher(m_targetUserId, m_acceptedCurrentStatuses, m_newStatus, m_requesterUserId,
                                              m_engine, parent);
}

Permission SetUserStatusPermissionWatcher::determinePermission() const
{
    return decide(m_targetUserId, m_acceptedCurrentStatuses, m_newStatus, m_requesterUserId, m_engine);
}

Permission SetUserStatusPermissionWatcher::decide(qint64 targetUserId, const QList<UserStatus>& acceptedCurrentStatuses,
                                                  UserStatus newStatus, qint64 requesterUserId, Engine* engine)
{
    // A requester without the role gets a denial with no text before the target is looked up, so
    // the answer doesn't tell him whether that account exists.
    if (!isActiveAdmin(requesterUserId, engine))
        return denied();
    if (targetUserId == requesterUserId)
        return denied(QStringLiteral("You can't set user status for yourself."));
    const User target = engine->userEngine()->findUserByUserId(targetUserId);
    if (target.isNull())
        return denied(EngineErrorText::userNotFound(targetUserId));
    const UserStatus current = target.status();
    // The caller names the statuses it expects to start from; an empty list therefore refuses
    // every target. Passing this test isn't enough, as the transition is judged separately below.
    if (!acceptedCurrentStatuses.contains(current))
        return denied(QStringLiteral("Wrong current UserStatus: ") + current.name());
    if (!current.isTransitionAllowed(newStatus.value()))
        return denied(QStringLiteral("Wrong user status transition for user ") + target.displayName() +
                      QStringLiteral(": from ") + current.name() + QStringLiteral(" to ") + newStatus.name());
    return granted();
}
