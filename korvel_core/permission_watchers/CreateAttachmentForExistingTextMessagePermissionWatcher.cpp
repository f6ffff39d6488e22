/*
 * Answers whether a user may add an attachment to a message that already exists. The static
 * decide() loads the message, takes the room from it, and then works through membership,
 * privileged roles, authorship, the right to update the message and the right to attach files. The
 * order settles both who is exempt from the later tests and which denial text is returned.
 */
#include "CreateAttachmentForExistingTextMessagePermissionWatcher.h"

#include <engine/Engine.h>
#include <engine/EngineErrorText.h>
#include <engine/TextMessageEngine.h>
#include <engine/UserToRoomRelationEngine.h>
#include <permission_watchers/PermissionUtil.h>
#include <permission_watchers/UpdateTextMessagePermissionWatcher.h>
#include <persistent_data_entities/TextMessage.h>
#include <persistent_data_entities/UserToRoomRelation.h>

CreateAttachmentForExistingTextMessagePermissionWatcher::CreateAttachmentForExistingTextMessagePermissionWatcher(
    qint64 textMessageId, qint64 requesterUserId, Engine* engine, QObject* parent)
    : PermissionWatcher(requesterUserId, engine, parent)
    , m_textMessageId(textMessageId)
{
    updatePermission();
}

PermissionWatcher* CreateAttachmentForExistingTextMessagePermissionWatcher::clone(QObject* parent) const
{
    return new CreateAttachmentForExistingTextMessagePermissionWatcher(m_textMessageId, m_requesterUserId, m_engine,
                                                                       parent);
}

Permission CreateAttachmentForExistingTextMessagePermissionWatcher::determinePermission() const
{
    return decide(m_textMessageId, m_requesterUserId, m_engine);
}

Permission CreateAttachmentForExistingTextMessagePermissionWatcher::decide(qint64 textMessageId, qint64 requesterUserId,
                                                                           Engine* engine)
{
    const TextMessage message = engine->textMessageEngine()->findTextMessageByTextMessageId(textMessageId);
    if (message.isNull())
        return denied(EngineErrorText::textMessageNotFound(textMessageId));
    // Comes before the role test, so an administrator who is not a member of the room is refused
    // as well.
    if (engine->userToRoomRelationEngine()->findUserToRoomRelation(requesterUserId, message.roomId()).isNull())
        return denied(EngineErrorText::userToRoomRelationNotFound(requesterUserId, message.roomId()));
    // Leaves before the authorship test: these two roles may attach to messages written by others,
    // and the update and attach permissions are not consulted for them.
    if (isActiveAdmin(requesterUserId, engine) || isRoomModerator(requesterUserId, message.roomId(), engine))
        return granted();
    if (message.userId() != requesterUserId)
        return denied(QStringLiteral("Requester is not the owner of this text message"));
    // The update rule's own denial text is dropped in favour of one that names the attachment.
    // Passing the loaded message avoids a second lookup by id here.
    if (!UpdateTextMessagePermissionWatcher::decideForMessage(message, requesterUserId, engine).isGranted)
        return denied(QStringLiteral("Since there is no permission to update a text message, there is no permission to "
                                     "add an attachment to it."));
    // Being allowed to update is not enough. The flag comes from the message itself, so a reply in
    // a discussion is judged by the discussion's setting and not by that of the main thread.
    if (PermissionUtil::isGranted(PermissionUtil::effectiveRoomPermissions(requesterUserId, message.roomId(), engine)
                                      .canAttachOrDeleteFilesInOwnTextMessages(message.isInDiscussion())))
        return granted();
    return denied();
}
