/*
 * Answers whether a user may read a set of attachments, all or nothing. For each id the static
 * decide() loads the attachment and checks the requester's relation to the room recorded in it.
 * The result is a single Permission for the whole list, and a watcher object keeps the list so
 * that clone() can ask again.
 */
#include "DownloadAttachmentPermissionWatcher.h"

#include <engine/AttachmentEngine.h>
#include <engine/Engine.h>
#include <engine/EngineErrorText.h>
#include <engine/UserToRoomRelationEngine.h>
#include <persistent_data_entities/Attachment.h>
#include <persistent_data_entities/UserToRoomRelation.h>

DownloadAttachmentPermissionWatcher::DownloadAttachmentPermissionWatcher(const QList<qint64>& attachmentIds,
                                                                         qint64 requesterUserId, Engine* engine,
                                                                         QObject* parent)
    : PermissionWatcher(requesterUserId, engine, parent)
    , m_attachmentIds(attachmentIds)
{
    updatePermission();
}

// Wraps the one id in a list, so single and multiple requests follow the same path.
DownloadAttachmentPermissionWatcher::DownloadAttachmentPermissionWatcher(qint64 attachmentId, qint64 requesterUserId,
                                                                         Engine* engine, QObject* parent)
    : DownloadAttachmentPermissionWatcher(QList<qint64>{attachmentId}, requesterUserId, engine, parent)
{}

PermissionWatcher* DownloadAttachmentPermissionWatcher::clone(QObject* parent) const
{
    return new DownloadAttachmentPermissionWatcher(m_attachmentIds, m_requesterUserId, m_engine, parent);
}

Permission DownloadAttachmentPermissionWatcher::determinePermission() const
{
    return decide(m_attachmentIds, m_requesterUserId, m_engine);
}

Permission DownloadAttachmentPermissionWatcher::decide(const QList<qint64>& attachmentIds, qint64 requesterUserId,
                                                       Engine* engine)
{
    // For the ids 7, 8 and 9, with 8 unknown, the loop ends with a denial naming 8, and 9 is not
    // looked up. A repeated id is merely checked again.
    for (const qint64 attachmentId : attachmentIds) {
        const Attachment attachment = engine->attachmentEngine()->findAttachmentByAttachmentId(attachmentId);
        if (attachment.isNull())
            return denied(EngineErrorText::attachmentNotFound(attachmentId));
        // The room comes from the attachment and not from the caller, so one list may span several
        // rooms, and membership is needed in each of them.
        if (engine->userToRoomRelationEngine()->findUserToRoomRelation(requesterUserId, attachment.roomId()).isNull())
            return denied(EngineErrorText::userToRoomRelationNotFound(requesterUserId, attachment.roomId()));
    }
    return granted();
}
