/*
 * Answers whether a user may send files into a room together with a new message. As no message
 * exists yet, the caller names the room and says whether the files go to a discussion. The static
 * decide() tests membership first and then one effective permission; a watcher object keeps both
 * values so that clone() can repeat the same question.
 */
#include "CreateAttachmentWithNewTextMessagePermissionWatcher.h"

#include <engine/Engine.h>
#include <engine/EngineErrorText.h>
#include <engine/UserToRoomRelationEngine.h>
#include <permission_watchers/PermissionUtil.h>
#include <persistent_data_entities/UserToRoomRelation.h>

CreateAttachmentWithNewTextMessagePermissionWatcher::CreateAttachmentWithNewTextMessagePermissionWatcher(
    qint64 roomId, bool inDiscussion, qint64 requesterUserId, Engine* engine, QObject* parent)
    : PermissionWatcher(requesterUserId, engine, parent)
    , m_roomId(roomId)
    , m_inDiscussion(inDiscussion)
{
    updatePermission();
}

PermissionWatcher* CreateAttachmentWithNewTextMessagePermissionWatcher::clone(QObject* parent) const
{
    return new CreateAttachmentWithNewTextMessagePermissionWatcher(m_roomId, m_inDiscussion, m_requesterUserId,
                                                                   m_engine, parent);
}

Permission CreateAttachmentWithNewTextMessagePermissionWatcher::determinePermission() const
{
    return decide(m_roomId, m_inDiscussion, m_requesterUserId, m_engine);
}

Permission CreateAttachmentWithNewTextMessagePermissionWatcher::decide(qint64 roomId, bool inDiscussion,
                                                                       qint64 requesterUserId, Engine* engine)
{
    // Gives a non-member a denial that names the missing relation, where the permission test below
    // would deny without a text.
    if (engine->userToRoomRelationEngine()->findUserToRoomRelation(requesterUserId, roomId).isNull())
        return denied(EngineErrorText::userToRoomRelationNotFound(requesterUserId, roomId));
    // There is no administrator branch in this method: a role counts only as far as the effective
    // permissions reflect it.
    if (PermissionUtil::isGranted(PermissionUtil::effectiveRoomPermissions(requesterUserId, roomId, engine)
                                      .canSendFilesIntoRoom(inDiscussion)))
        return granted();
    return denied();
}
