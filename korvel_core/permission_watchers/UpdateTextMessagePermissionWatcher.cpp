/*
 * Answers whether a requester may change a text message, with or without giving it another type.
 * The static decide() finds the message, settles the type question if one was asked, and leaves
 * the rest to decideForMessage(). The two constructors differ only in whether the optional type is
 * filled, and clone() and determinePermission() carry that difference on.
 */
#include "UpdateTextMessagePermissionWatcher.h"

#include <engine/Engine.h>
#include <engine/EngineErrorText.h>
#include <engine/TextMessageEngine.h>
#include <permission_watchers/CreateIssuesPermissionWatcher.h>
#include <permission_watchers/CreateMeetingsPermissionWatcher.h>
#include <permission_watchers/PermissionUtil.h>
#include <persistent_data_entities/TextMessage.h>

// Leaves m_newTextMessageType empty, which decide() reads as no change of type, so the type checks
// are skipped.
UpdateTextMessagePermissionWatcher::UpdateTextMessagePermissionWatcher(qint64 textMessageId, qint64 requesterUserId,
                                                                       Engine* engine, QObject* parent)
    : PermissionWatcher(requesterUserId, engine, parent)
    , m_textMessageId(textMessageId)
{
    updatePermission();
}

UpdateTextMessagePermissionWatcher::UpdateTextMessagePermissionWatcher(qint64 textMessageId,
                                                                       TextMessageType newTextMessageType,
                                                                       qint64 requesterUserId, Engine* engine,
                                                                       QObject* parent)
    : PermissionWatcher(requesterUserId, engine, parent)
    , m_textMessageId(textMessageId)
    , m_newTextMessageType(newTextMessageType)
{
    updatePermission();
}

PermissionWatcher* UpdateTextMessagePermissionWatcher::clone(QObject* parent) const
{
    // The two cases need different constructors because this one takes a plain type, not an
    // optional. Dereferencing is valid only inside this branch; losing the type here would make
    // the copy answer an easier question than the original.
    if (m_newTextMessageType)
        return new UpdateTextMessagePermissionWatcher(m_textMessageId, *m_newTextMessageType, m_requesterUserId,
                                                      m_engine, parent);
    return new UpdateTextMessagePermissionWatcher(m_textMessageId, m_requesterUserId, m_engine, parent);
}

Permission UpdateTextMessagePermissionWatcher::determinePermission() const
{
    return decide(m_textMessageId, m_newTextMessageType, m_requesterUserId, m_engine);
}

Permission UpdateTextMessagePermissionWatcher::decide(qint64 textMessageId,
                                                      std::optional<TextMessageType> newTextMessageType,
                                                      qint64 requesterUserId, Engine* engine)
{
    // The message is read again on each call, so author, room, thread and type are those stored
    // now, not those at the time the watcher was made.
    const TextMessage message = engine->textMessageEngine()->findTextMessageByTextMessageId(textMessageId);
    if (message.isNull())
        return denied(EngineErrorText::textMessageNotFound(textMessageId));
    // A change of type can only add obstacles: passing this block grants nothing by itself, and
    // the requester still has to be allowed to edit the message.
    if (newTextMessageType) {
        if (*newTextMessageType == message.textMessageType())
            return denied(QStringLiteral("Text message is already has the same text message type"));
        // Issues and meetings have creation rules of their own, which a conversion must not
        // bypass. Their denial is returned as it is, so the user reads the reason of the rule that
        // stopped him. Other types go straight on to the edit check.
        if (*newTextMessageType == TextMessageType::Issue) {
            const Permission issues = CreateIssuesPermissionWatcher::decide(message.roomId(), message.isInDiscussion(),
                                                                            requesterUserId, engine);
            if (!issues.isGranted)
                return issues;
        } else if (*newTextMessageType == TextMessageType::Meeting) {
            const Permission meetings = CreateMeetingsPermissionWatcher::decide(
                message.roomId(), message.isInDiscussion(), requesterUserId, engine);
            if (!meetings.isGranted)
                return meetings;
        }
    }
    // The message found above is passed on, so both halves of the decision judge the same copy.
    return decideForMessage(message, requesterUserId, engine);
}

Permission UpdateTextMessagePermissionWatcher::decideForMessage(const TextMessage& textMessage, qint64 requesterUserId,
                                                                Engine* engine)
{
    // The moderator role counts for the room of the message alone. Either role settles the matter
    // before authorship and the author's own permission are looked at.
    if (isActiveAdmin(requesterUserId, engine) || isRoomModerator(requesterUserId, textMessage.roomId(), engine))
        return granted();
    if (textMessage.userId() != requesterUserId)
        return denied(QStringLiteral("Requester is not the owner of this text message"));
    // Reached by the author alone, so the permission for own messages is the right one to ask. It
    // is chosen by thread: a reply in a discussion is judged by the discussion variant.
    if (PermissionUtil::isGranted(
            PermissionUtil::effectiveRoomPermissions(requesterUserId, textMessage.roomId(), engine)
                .canEditOrDeleteOwnTextMessages(textMessage.isInDiscussion())))
        return granted();
    return denied();
}
