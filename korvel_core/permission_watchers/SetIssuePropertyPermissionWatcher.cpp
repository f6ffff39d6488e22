/*
 * Judges whether a requester may change the properties of an issue message. After the message,
 * user and membership are confirmed, decide tries the grants one by one: the right to update the
 * message, then a personal link to the issue, then a room-wide setting. The object stores just the
 * message id, so each determination reads the message afresh.
 */
#include "SetIssuePropertyPermissionWatcher.h"

#include <engine/Engine.h>
#include <engine/EngineErrorText.h>
#include <engine/TextMessageEngine.h>
#include <engine/UserEngine.h>
#include <engine/UserToRoomRelationEngine.h>
#include <permission_watchers/PermissionUtil.h>
#include <permission_watchers/UpdateTextMessagePermissionWatcher.h>
#include <persistent_data_entities/TextMessage.h>
#include <persistent_data_entities/User.h>
#include <persistent_data_entities/UserToRoomRelation.h>

SetIssuePropertyPermissionWatcher::SetIssuePropertyPermissionWatcher(qint64 textMessageId, qint64 requesterUserId,
                                                                     Engine* engine, QObject* parent)
    : PermissionWatcher(requesterUserId, engine, parent)
    , m_textMessageId(textMessageId)
{
    updatePermission();
}

PermissionWatcher* SetIssuePropertyPermissionWatcher::clone(QObject* parent) const
{
    return new SetIssuePropertyPermissionWatcher(m_textMessageId, m_requesterUserId, m_engine, parent);
}

Permission SetIssuePropertyPermissionWatcher::determinePermission() const
{
    return decide(m_textMessageId, m_requesterUserId, m_engine);
}

Permission SetIssuePropertyPermissionWatcher::decide(qint64 textMessageId, qint64 requesterUserId, Engine* engine)
{
    const TextMessage message = engine->textMessageEngine()->findTextMessageByTextMessageId(textMessageId);
    if (message.isNull())
        return denied(EngineErrorText::textMessageNotFound(textMessageId));
    if (engine->userEngine()->findUserByUserId(requesterUserId).isNull())
        return denied(EngineErrorText::userNotFound(requesterUserId));
    // Every grant below lies behind this test, so no role or authorship helps a requester outside
    // the message's room.
    if (engine->userToRoomRelationEngine()->findUserToRoomRelation(requesterUserId, message.roomId()).isNull())
        return denied(EngineErrorText::userToRoomRelationNotFound(requesterUserId, message.roomId()));
    // Reuses the message already loaded. Because it precedes the type test, whoever may update the
    // message is granted even if it is not an issue.
    if (UpdateTextMessagePermissionWatcher::decideForMessage(message, requesterUserId, engine).isGranted)
        return granted();
    if (message.textMessageType() != TextMessageType::Issue)
        return denied(QStringLiteral("Issue expected"));
    // Being the author or one of the assignees is enough, without consulting the room permissions.
    if (message.userId() == requesterUserId || message.properties().issueAssignees().contains(requesterUserId))
        return granted();
    // Last resort for members with no link to the issue; a refusal here carries no reason text.
    if (PermissionUtil::isGranted(PermissionUtil::effectiveRoomPermissions(requesterUserId, message.roomId(), engine)
                                      .canChangePropertiesOfUnrelatedIssues()))
        return granted();
    return denied();
}
