// The user administration watchers: account status, the administrator role, passwords and
// profiles.

#include <permission_watchers/PermissionUtil.h>
#include <permission_watchers/SetUserAdminRolePermissionWatcher.h>
#include <permission_watchers/SetUserPasswordPermissionWatcher.h>
#include <permission_watchers/SetUserStatusPermissionWatcher.h>
#include <permission_watchers/UpdateUserProfilePermissionWatcher.h>

#include <engine/Engine.h>
#include <engine/EngineErrorText.h>
#include <engine/UserEngine.h>

#include <persistent_data_entities/User.h>

#include <optional>

namespace
{
// Status and role of an account are another's to change, and only an Active administrator's:
// nothing when the target is found (into `target`), else why not.
std::optional<Permission> refuseUnlessAdminActsOnAnother(const QString& selfReason, qint64 targetUserId,
                                                         qint64 requesterUserId, Engine* engine, User* target)
{
    // The role is tested first, so other requesters are refused without a reason, whether they
    // name themselves, a stranger or an id that doesn't exist.
    if (!PermissionWatcher::isActiveAdmin(requesterUserId, engine))
        return Permission(false, QString());
    // Comes before the lookup, so *target stays untouched on this path; the caller's own wording
    // is used because the two callers forbid different things.
    if (targetUserId == requesterUserId)
        return Permission(false, selfReason);
    *target = engine->userEngine()->findUserByUserId(targetUserId);
    if (target->isNull())
        return Permission(false, EngineErrorText::userNotFound(targetUserId));
    // An empty result means "go on", not "granted": the caller still has to make its own checks,
    // and may read *target from here on.
    return std::nullopt;
}
}

Permission SetUserStatusPermissionWatcher::decide(qint64 targetUserId, const QList<UserStatus>& acceptedCurrentStatuses,
                                                  UserStatus newStatus, qint64 requesterUserId, Engine* engine)
{
    // Filled by the helper below and meaningful only once that has returned no refusal.
    User target;
    // The condition asks whether the optional holds a value, not whether the permission inside is
    // granted. A value is a refusal to hand on; none means the target was found.
    if (const std::optional<Permission> refusal = refuseUnlessAdminActsOnAnother(
            QStringLiteral("You can't set user status for yourself."), targetUserId, requesterUserId, engine, &target))
        return *refusal;
    const UserStatus current = target.status();
    // Guards against acting on a status the caller didn't expect, for instance when the account
    // has changed since it was displayed. An empty list refuses every current status.
    if (!acceptedCurrentStatuses.contains(current))
        return denied(QStringLiteral("Wrong current UserStatus: ") + current.name());
    // Independent of the accepted list: a current status may be on that list and still have no
    // allowed way to the new one.
    if (!current.isTransitionAllowed(newStatus.value()))
        return denied(QStringLiteral("Wrong user status transition for user ") + target.displayName() +
                      QStringLiteral(": from ") + current.name() + QStringLiteral(" to ") + newStatus.name());
    return granted();
}

// The role flag is compared with the stored one after the common checks, so a request that would
// change nothing is a denial, not a silent success.
Permission SetUserAdminRolePermissionWatcher::decide(qint64 targetUserId, bool isAdmin, qint64 requesterUserId,
                                                     Engine* engine)
{
    User target;
    if (const std::optional<Permission> refusal =
            refuseUnlessAdminActsOnAnother(QStringLiteral("You can't enable or disable the admin role for yourself."),
                                           targetUserId, requesterUserId, engine, &target))
        return *refusal;
    // Two blanks between "is" and "admin" when asking for the role the user has.
    if (target.isAdmin() == isAdmin)
        return denied(QStringLiteral("The user already is ") + (isAdmin ? QString() : QStringLiteral("not")) +
                      QStringLiteral(" admin"));
    return granted();
}

Permission SetUserPasswordPermissionWatcher::decide(qint64 targetUserId, qint64 requesterUserId, Engine* engine)
{
    // An administrator is granted before the target is looked at, so this method reports no error
    // for a target id that doesn't exist.
    if (isActiveAdmin(requesterUserId, engine))
        return granted();
    if (targetUserId != requesterUserId)
        return denied();
    // From here on target and requester are the same user, so one lookup serves for both.
    const User requester = engine->userEngine()->findUserByUserId(requesterUserId);
    if (requester.isNull())
        return denied();
    // Placed ahead of the permission test; otherwise a user denied canChangePassword could never
    // satisfy a forced change.
    if (requester.properties().isUserForcedToChangeItsPassword())
        return granted();
    // Anything but an explicit Denied is enough, so an undecided state counts in the user's
    // favour.
    if (PermissionUtil::effectiveGlobalPermissions(requesterUserId, engine).canChangePassword() !=
        PermissionState::Denied)
        return granted();
    return denied();
}

Permission UpdateUserProfilePermissionWatcher::decide(qint64 targetUserId, qint64 requesterUserId, Engine* engine)
{
    const User target = engine->userEngine()->findUserByUserId(targetUserId);
    if (target.isNull())
        return denied(EngineErrorText::userNotFound(targetUserId));
    // Applies to whoever asks, since it precedes the test for the user himself and for
    // administrators.
    if (target.status() == UserStatus::DeletionInProgress)
        return denied(QStringLiteral("User deletion is in progress."));
    if (targetUserId == requesterUserId || isActiveAdmin(requesterUserId, engine))
        return granted();
    return denied();
}
