// A public room's options (new users added, members joining and leaving by themselves), its clone,
// and one user added to many rooms. Main thread only.

#include "RoutedRequestHandlers.h"

#include <network_message_processor/impl/setRoomOption.h>

#include <korvel_server_core/KorvelServer.h>

#include <client_server_protocol/src/UserRoomMessages.h>
#include <engine/Engine.h>
#include <engine/EngineErrorText.h>
#include <engine/RoomEngine.h>
#include <engine/UserToRoomRelationEngine.h>
#include <persistent_data_entities/Room.h>
#include <persistent_data_entities/RoomProperties.h>
#include <persistent_data_entities/UserToRoomRelation.h>
#include <persistent_data_entities/UserToRoomRelationSet.h>

#include <QDateTime>

using namespace client_server_protocol;

namespace network_message_processor_impl
{

// Switches the room's autoAddNewUsersToThisRoom; an unknown room is an error, the value it already
// has changes nothing (setRoomOption).
Response* SetAutoAddNewUsersToRoomRequestHandler::handle()
{
    const ResponseError error =
        setRoomOption(korvelServer(), m_request.roomId(), &RoomProperties::autoAddNewUsersToThisRoom,
                      &RoomProperties::setAutoAddNewUsersToThisRoom, m_request.autoAddNewUsersToRoom());
    return new SetAutoAddNewUsersToRoomResponse(m_request.requestId(), error);
}

// Switches the room's canUserSelfAddToThisRoom; an unknown room is an error, the value it already
// has changes nothing (setRoomOption).
Response* SetCanUsersSelfAddToRoomRequestHandler::handle()
{
    const ResponseError error =
        setRoomOption(korvelServer(), m_request.roomId(), &RoomProperties::canUserSelfAddToThisRoom,
                      &RoomProperties::setCanUserSelfAddToThisRoom, m_request.canUsersSelfAddToRoom());
    return new SetCanUsersSelfAddToRoomResponse(m_request.requestId(), error);
}

// Switches the room's canUserSelfRemoveFromThisRoom; an unknown room is an error, the value it
// already has changes nothing (setRoomOption).
Response* SetCanUsersSelfRemoveFromRoomRequestHandler::handle()
{
    const ResponseError error =
        setRoomOption(korvelServer(), m_request.roomId(), &RoomProperties::canUserSelfRemoveFromThisRoom,
                      &RoomProperties::setCanUserSelfRemoveFromThisRoom, m_request.canUsersSelfRemoveFromRoom());
    return new SetCanUsersSelfRemoveFromRoomResponse(m_request.requestId(), error);
}

// Makes a new public room with the members of another and the same membership properties, the
// requester (when a member) as moderator; type, options, permissions and messages are not copied.
// A room the engine did not create (one without members) is an error.
Response* ClonePublicRoomRequestHandler::handle()
{
    Engine* engine = korvelServer()->engine();
    const qint64 sourceRoomId = m_request.roomIdToBeCloned();
    if (engine->roomEngine()->findRoomByRoomId(sourceRoomId).isNull())
        return new ClonePublicRoomResponse(m_request.requestId(),
                                           ResponseError::commonError(EngineErrorText::roomNotFound(sourceRoomId)));
    const qint64 roomId = engine->roomEngine()->nextRoomId();
    QList<UserToRoomRelation> members;
    const UserToRoomRelationSet sourceMembers =
        engine->userToRoomRelationEngine()->selectUserToRoomRelationsByRoomId(sourceRoomId);
    for (const UserToRoomRelation& source : sourceMembers.list()) {
        UserToRoomRelationProperties properties = source.properties();
        if (source.userId() == userId())
            properties.setIsModerator(true);
        members.append(UserToRoomRelation(source.userId(), roomId, properties));
    }
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    engine->roomEngine()->createRoom(
        Room(roomId, RoomType::Public, m_request.clonedRoomName(), RoomProperties(), now, now), members);
    // The engine refuses some rooms (one without members) and only logs it.
    if (engine->roomEngine()->findRoomByRoomId(roomId).isNull())
        return new ClonePublicRoomResponse(m_request.requestId(),
                                           ResponseError::commonError(QStringLiteral("Cannot create the cloned room")));
    return new ClonePublicRoomResponse(m_request.requestId(), roomId);
}

// Makes a user an ordinary member of several rooms and reports only the memberships it actually
// created: one that existed, or that the engine refused, is left out. Whether the user and rooms
// qualify was decided by the permission check.
Response* AddUserToPublicRoomsRequestHandler::handle()
{
    UserToRoomRelationEngine* memberships = korvelServer()->engine()->userToRoomRelationEngine();
    const qint64 userId = m_request.userId();
    QList<qint64> added;
    for (qint64 roomId : m_request.roomIds()) {
        const bool existed = !memberships->findUserToRoomRelation(userId, roomId).isNull();
        memberships->createUserToRoomRelation(UserToRoomRelation(userId, roomId, UserToRoomRelationProperties()));
        if (!existed && !memberships->findUserToRoomRelation(userId, roomId).isNull())
            added.append(roomId);
    }
    return new AddUserToPublicRoomsResponse(m_request.requestId(), ResponseError(), added);
}

} // namespace network_message_processor_impl
