#pragma once

// Decides reading attachments (chunks, thumbnails, records, file information): the requester must
// be a member of each attachment's room. The ids are decided in order; the first denial is the
// result, and an empty list is granted. Administrators are not exempt.

#include <permission_watchers/PermissionWatcher.h>

#include <QList>

class DownloadAttachmentPermissionWatcher : public PermissionWatcher
{
public:
    DownloadAttachmentPermissionWatcher(const QList<qint64>& attachmentIds, qint64 requesterUserId, Engine* engine,
                                        QObject* parent = nullptr);
    DownloadAttachmentPermissionWatcher(qint64 attachmentId, qint64 requesterUserId, Engine* engine,
                                        QObject* parent = nullptr);

    PermissionWatcher* clone(QObject* parent) const override;

    // The decision a watcher of these arguments takes, without building one.
    static Permission decide(const QList<qint64>& attachmentIds, qint64 requesterUserId, Engine* engine);

protected:
    Permission determinePermission() const override;

private:
    const QList<qint64> m_attachmentIds;
};
