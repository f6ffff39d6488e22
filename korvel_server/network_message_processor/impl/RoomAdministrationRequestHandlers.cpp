// Rooms: creating a public room (its creator its moderator) or the private room of two users
// (created once; asked again after the requester archived it, it brings the requester back),
// renaming and deleting a room. Rights were decided before; these check the name and that the
// room or partner exists, and let the room sub-engine do the change. Main thread only.

#include "RoutedRequestHandlers.h"

#include <network_message_processor/impl/SessionRequestHandlerUtil.h>

#include <korvel_server_core/KorvelServer.h>

#include <client_server_protocol/src/UserRoomMessages.h>
#include <engine/Engine.h>
#include <engine/EngineErrorText.h>
#include <engine/RoomEngine.h>
#include <engine/UserEngine.h>
#include <engine/UserToRoomRelationEngine.h>
#include <persistent_data_entities/Room.h>
#include <persistent_data_entities/User.h>
#include <persistent_data_entities/UserToRoomRelation.h>

#include <QDebug>

using namespace client_server_protocol;

namespace network_message_processor_impl
{

// The request fails before a room number is taken if the name is empty or only blanks. The result
// of createRoom is not looked at; success is judged by finding the room afterwards.
Response* CreatePublicRoomRequestHandler::handle()
{
    // The trimmed name is also the one stored, so "  Sales " becomes "Sales".
    const QString name = m_request.roomName().trimmed();
    if (name.isEmpty())
        return new CreatePublicRoomResponse(m_request.requestId(), commonError(QStringLiteral("Room name is empty.")));
    RoomEngine* rooms = korvelServer()->engine()->roomEngine();
    // Taken before the room is built because the room and its first membership must carry the same
    // id.
    const qint64 roomId = rooms->nextRoomId();
    const qint64 now = currentUtcMillis();
    UserToRoomRelationProperties moderator;
    moderator.setIsModerator(true);
    rooms->createRoom(Room(roomId, RoomType::Public, name, RoomProperties(), now, now),
                      {UserToRoomRelation(userId(), roomId, moderator)});
    const Room created = rooms->findRoomByRoomId(roomId);
    if (created.isNull())
        return new CreatePublicRoomResponse(m_request.requestId(),
                                            commonError(QStringLiteral("Cannot create room in database.")));
    return new CreatePublicRoomResponse(m_request.requestId(), created.roomId());
}

// Looks the room up first, so that an unknown id is answered with an error and deleteRoom is not
// called for it.
Response* DeleteRoomRequestHandler::handle()
{
    Engine* engine = korvelServer()->engine();
    const Room room = engine->roomEngine()->findRoomByRoomId(m_request.roomId());
    if (room.isNull())
        return new DeleteRoomResponse(m_request.requestId(), commonError(EngineErrorText::roomNotFound(m_request.roomId())));
    engine->roomEngine()->deleteRoom(room.roomId());
    // Uses the local Room, which still holds the id after the deletion. The user is looked up only
    // for this log line.
    qDebug().noquote() << QStringLiteral("Room Deleted, room ID: '%1', user '%2'")
                              .arg(room.roomId())
                              .arg(engine->userEngine()->findUserByUserId(userId()).userName());
    return new DeleteRoomResponse(m_request.requestId());
}

// Loads the room, changes name and modification time on the local object and hands the whole room
// back, so its other values go through as they were loaded. Nothing reaches the engine before
// updateRoom.
Response* RenamePublicRoomRequestHandler::handle()
{
    RoomEngine* rooms = korvelServer()->engine()->roomEngine();
    Room room = rooms->findRoomByRoomId(m_request.roomId());
    if (room.isNull())
        return new RenamePublicRoomResponse(m_request.requestId(),
                                            commonError(EngineErrorText::roomNotFound(m_request.roomId())));
    room.setRoomName(m_request.roomName());
    room.setLastModifiedUtcMillis(currentUtcMillis());
    rooms->updateRoom(room);
    return new RenamePublicRoomResponse(m_request.requestId());
}

// Has three outcomes. Say user 5 asks for a room with user 7: with no room yet, one is made and
// its id returned; with a room that 5 has not archived, the answer is an error; with one that 5
// has archived, 5's membership is renewed and the same room id returned.
Response* CreatePrivateRoomRequestHandler::handle()
{
    Engine* engine = korvelServer()->engine();
    RoomEngine* rooms = engine->roomEngine();
    // The request's userId() is the partner; the handler's own userId() is the requester.
    const qint64 partnerId = m_request.userId();
    const Room existing = rooms->findPrivateRoomByUserIds(userId(), partnerId);
    if (existing.isNull()) {
        // Without this the sub-engine refuses silently and the client would read room 0 as made.
        if (engine->userEngine()->findUserByUserId(partnerId).isNull())
            return new CreatePrivateRoomResponse(m_request.requestId(),
                                                 commonError(EngineErrorText::userNotFound(partnerId)));
        // The engine picks the room id here, so it is read back by the same pair of users that the
        // first lookup used. Finding nothing means that the creation failed.
        rooms->createPrivateRoom(userId(), partnerId);
        const Room created = rooms->findPrivateRoomByUserIds(userId(), partnerId);
        if (created.isNull())
            return new CreatePrivateRoomResponse(m_request.requestId(),
                                                 commonError(QStringLiteral("Cannot create room in database.")));
        return new CreatePrivateRoomResponse(m_request.requestId(), created.roomId());
    }
    UserToRoomRelationEngine* relations = engine->userToRoomRelationEngine();
    // Only the requester's own membership is read and changed below; the partner's is left alone.
    const UserToRoomRelation relation = relations->findUserToRoomRelation(userId(), existing.roomId());
    if (relation.isNull())
        return new CreatePrivateRoomResponse(
            m_request.requestId(), commonError(EngineErrorText::userToRoomRelationNotFound(userId(), existing.roomId())));
    // Asking again for a room that is still in use is an error, not a second success, so a client
    // cannot use this request to look up an existing room's id.
    if (!relation.properties().isArchived())
        return new CreatePrivateRoomResponse(m_request.requestId(),
                                             commonError(QStringLiteral("UserToRoomRelationState::Abandoned expected")));
    // Passes fresh default properties instead of the stored ones with one flag changed, so the
    // other membership properties are not carried over either.
    relations->updateUserToRoomRelation(UserToRoomRelation(userId(), existing.roomId(), UserToRoomRelationProperties()));
    return new CreatePrivateRoomResponse(m_request.requestId(), existing.roomId());
}

} // namespace network_message_processor_impl
