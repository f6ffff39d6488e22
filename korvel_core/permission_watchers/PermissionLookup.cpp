/*
 * Each find stores what the engine returned, even a null record, and then answers true or goes
 * through deny, which records the reason. The finds are independent of one another and can be
 * chained with || in a caller's condition, where the first failure stops the rest and its denial
 * stands.
 */
#include "PermissionLookup.h"

#include <engine/AttachmentEngine.h>
#include <engine/Engine.h>
#include <engine/EngineErrorText.h>
#include <engine/RoomEngine.h>
#include <engine/TextMessageEngine.h>
#include <engine/UserEngine.h>
#include <engine/UserToRoomRelationEngine.h>

bool PermissionLookup::findRequester()
{
    m_requester = m_engine->userEngine()->findUserByUserId(m_requesterUserId);
    return !m_requester.isNull() || deny(EngineErrorText::userNotFound(m_requesterUserId));
}

bool PermissionLookup::findActiveRequester(const QString& inactiveReason)
{
    // A missing user keeps the not-found text, because the status is not tested and the inactive
    // reason not written in that case.
    return findRequester() && (m_requester.status() == UserStatus::Active || deny(inactiveReason));
}

bool PermissionLookup::findRoom(qint64 roomId)
{
    m_room = m_engine->roomEngine()->findRoomByRoomId(roomId);
    return !m_room.isNull() || deny(EngineErrorText::roomNotFound(roomId));
}

bool PermissionLookup::findMembership(qint64 roomId)
{
    // Uses the id given at construction, so it works without findRequester having run.
    m_membership = m_engine->userToRoomRelationEngine()->findUserToRoomRelation(m_requesterUserId, roomId);
    return !m_membership.isNull() || deny(EngineErrorText::userToRoomRelationNotFound(m_requesterUserId, roomId));
}

bool PermissionLookup::findTextMessage(qint64 textMessageId)
{
    m_textMessage = m_engine->textMessageEngine()->findTextMessageByTextMessageId(textMessageId);
    return !m_textMessage.isNull() || deny(EngineErrorText::textMessageNotFound(textMessageId));
}

bool PermissionLookup::findAttachment(qint64 attachmentId)
{
    m_attachment = m_engine->attachmentEngine()->findAttachmentByAttachmentId(attachmentId);
    return !m_attachment.isNull() || deny(EngineErrorText::attachmentNotFound(attachmentId));
}

bool PermissionLookup::deny(const QString& reason)
{
    // The false result lets a find end in "found || deny(reason)". A later successful find does
    // not clear the denial.
    m_denial = Permission(false, reason);
    return false;
}
