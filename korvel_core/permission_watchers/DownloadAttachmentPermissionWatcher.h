#pragma once

// Decides reading attachments (chunks, thumbnails, records, file information): the requester must
// be a member of each attachment's room. The ids are decided in order; the first denial is the
// result, and an empty list is granted. Administrators are not exempt.

#include <permission_watchers/PermissionWatcherOf.h>

#include <QList>

class DownloadAttachmentPermissionWatcher
    : public PermissionWatcherOf<DownloadAttachmentPermissionWatcher, void(const QList<qint64>& attachmentIds)>
{
public:
    using PermissionWatcherOf::PermissionWatcherOf;
    DownloadAttachmentPermissionWatcher(qint64 attachmentId, qint64 requesterUserId, Engine* engine,
                                        QObject* parent = nullptr)
        : PermissionWatcherOf(QList<qint64>{attachmentId}, requesterUserId, engine, parent)
    {}

    static Permission decide(const QList<qint64>& attachmentIds, qint64 requesterUserId, Engine* engine);
};
