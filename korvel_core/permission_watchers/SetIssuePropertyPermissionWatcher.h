#pragma once

// Decides changing an issue's assignees, priority, type or status: a member who may update the
// message, or, for an issue, its author or an assignee, or any member with the effective
// canChangePropertiesOfUnrelatedIssues.

#include <permission_watchers/PermissionWatcher.h>

class SetIssuePropertyPermissionWatcher : public PermissionWatcher
{
public:
    SetIssuePropertyPermissionWatcher(qint64 textMessageId, qint64 requesterUserId, Engine* engine,
                                      QObject* parent = nullptr);

    PermissionWatcher* clone(QObject* parent) const override;

    // The decision a watcher of these arguments takes, without building one.
    static Permission decide(qint64 textMessageId, qint64 requesterUserId, Engine* engine);

protected:
    Permission determinePermission() const override;

private:
    const qint64 m_textMessageId;
};
