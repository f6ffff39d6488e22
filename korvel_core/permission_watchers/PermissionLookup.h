#pragma once

// The records a decision starts from, found through the engine in the order asked. Each find
// answers false when its record is missing (or the requester is not Active) and then holds the
// denial, with the engine's not-found text, so that a decision begins
//     PermissionLookup records(requesterUserId, engine);
//     if (!records.findActiveRequester() || !records.findRoom(roomId) || !records.findMembership(roomId))
//         return records.denial();
// and reads the records found afterwards. One decision's local value; main thread only, like the
// engine. A storage error passes through.

#include <permission_watchers/Permission.h>

#include <persistent_data_entities/Attachment.h>
#include <persistent_data_entities/Room.h>
#include <persistent_data_entities/TextMessage.h>
#include <persistent_data_entities/User.h>
#include <persistent_data_entities/UserToRoomRelation.h>

class Engine;

class PermissionLookup
{
public:
    PermissionLookup(qint64 requesterUserId, Engine* engine) : m_requesterUserId(requesterUserId), m_engine(engine) {}

    bool findRequester();
    // Found, and Active; else denied with `inactiveReason`.
    bool findActiveRequester(const QString& inactiveReason = QStringLiteral("UserStatus must be active."));
    bool findRoom(qint64 roomId);
    // The requester's membership of the room.
    bool findMembership(qint64 roomId);
    bool findTextMessage(qint64 textMessageId);
    bool findAttachment(qint64 attachmentId);

    // Why the last find answered false.
    const Permission& denial() const { return m_denial; }

    const User& requester() const { return m_requester; }
    const Room& room() const { return m_room; }
    const UserToRoomRelation& membership() const { return m_membership; }
    const TextMessage& textMessage() const { return m_textMessage; }
    const Attachment& attachment() const { return m_attachment; }

private:
    bool deny(const QString& reason);

    const qint64 m_requesterUserId;
    Engine* const m_engine;
    User m_requester;
    Room m_room;
    UserToRoomRelation m_membership;
    TextMessage m_textMessage;
    Attachment m_attachment;
    Permission m_denial;
};
