/*
 * Grants a request on one condition, that the requester is an active administrator, and otherwise
 * denies it with a fixed reason. Other code can call the static decide() without creating a
 * watcher.
 */
#include "AdminActionPermissionWatcher.h"

AdminActionPermissionWatcher::AdminActionPermissionWatcher(qint64 requesterUserId, Engine* engine, QObject* parent)
    : PermissionWatcher(requesterUserId, engine, parent)
{
    updatePermission();
}

PermissionWatcher* AdminActionPermissionWatcher::clone(QObject* parent) const
{
    return new AdminActionPermissionWatcher(m_requesterUserId, m_engine, parent);
}

Permission AdminActionPermissionWatcher::determinePermission() const
{
    return decide(m_requesterUserId, m_engine);
}

Permission AdminActionPermissionWatcher::decide(qint64 requesterUserId, Engine* engine)
{
    if (isActiveAdmin(requesterUserId, engine))
        return granted();
    return denied(QStringLiteral("Admin rights required"));
}
