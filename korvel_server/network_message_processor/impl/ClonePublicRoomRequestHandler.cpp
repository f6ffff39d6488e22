/*
 * Copies a room's membership into a new room: the source is looked up, a new id is taken, each
 * membership is rebuilt for that id, and room and members go to the room engine in one call. The
 * outcome is read back by looking the new id up, so a success response carries an id the engine
 * really holds.
 */
#include "ClonePublicRoomRequestHandler.h"

#include <network_message_processor/impl/RequestHandlerCreator.h>

#include <korvel_server_core/KorvelServer.h>
#include <client_server_protocol/src/ClonePublicRoomResponse.h>
#include <engine/Engine.h>
#include <engine/EngineErrorText.h>
#include <engine/RoomEngine.h>
#include <engine/UserToRoomRelationEngine.h>
#include <persistent_data_entities/Room.h>
#include <persistent_data_entities/UserToRoomRelationSet.h>
#include <QDateTime>

using namespace client_server_protocol;

namespace network_message_processor_impl
{

Response* ClonePublicRoomRequestHandler::handle()
{
    Engine* engine = korvelServer()->engine();
    const qint64 sourceRoomId = m_request.roomIdToBeCloned();
    if (engine->roomEngine()->findRoomByRoomId(sourceRoomId).isNull())
        return new ClonePublicRoomResponse(m_request.requestId(),
                                           ResponseError::commonError(EngineErrorText::roomNotFound(sourceRoomId)));
    // Taken before the loop because each new relation carries the room id.
    const qint64 roomId = engine->roomEngine()->nextRoomId();
    QList<UserToRoomRelation> members;
    const UserToRoomRelationSet sourceMembers =
        engine->userToRoomRelationEngine()->selectUserToRoomRelationsByRoomId(sourceRoomId);
    for (const UserToRoomRelation& source : sourceMembers.list()) {
        UserToRoomRelationProperties properties = source.properties();
        // Changes a copy, so the source room keeps its own flags. A requester who is not a member
        // is not added.
        if (source.userId() == userId())
            properties.setIsModerator(true);
        members.append(UserToRoomRelation(source.userId(), roomId, properties));
    }
    // One clock reading serves both time arguments, so the two are equal in the new room.
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    engine->roomEngine()->createRoom(
        Room(roomId, RoomType::Public, m_request.clonedRoomName(), RoomProperties(), now, now), members);
    // The engine refuses some rooms (one without members) and only logs it.
    if (engine->roomEngine()->findRoomByRoomId(roomId).isNull())
        return new ClonePublicRoomResponse(m_request.requestId(),
                                           ResponseError::commonError(QStringLiteral("Cannot create the cloned room")));
    return new ClonePublicRoomResponse(m_request.requestId(), roomId);
}

KORVEL_REQUEST_HANDLER(ClonePublicRoomRequest)

} // namespace network_message_processor_impl
