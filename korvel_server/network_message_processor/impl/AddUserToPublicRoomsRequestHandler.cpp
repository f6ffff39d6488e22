/*
 * Adds one user to each requested room in turn and answers with the ids of the rooms whose
 * membership appeared during the call, found by a lookup before and after each creation.
 */
#include "AddUserToPublicRoomsRequestHandler.h"

#include <network_message_processor/impl/RequestHandlerCreator.h>

#include <korvel_server_core/KorvelServer.h>
#include <client_server_protocol/src/AddUserToPublicRoomsResponse.h>
#include <engine/Engine.h>
#include <engine/UserToRoomRelationEngine.h>
#include <persistent_data_entities/UserToRoomRelation.h>

using namespace client_server_protocol;

namespace network_message_processor_impl
{

Response* AddUserToPublicRoomsRequestHandler::handle()
{
    UserToRoomRelationEngine* memberships = korvelServer()->engine()->userToRoomRelationEngine();
    const qint64 userId = m_request.userId();
    QList<qint64> added;
    for (qint64 roomId : m_request.roomIds()) {
        const bool existed = !memberships->findUserToRoomRelation(userId, roomId).isNull();
        memberships->createUserToRoomRelation(UserToRoomRelation(userId, roomId, UserToRoomRelationProperties()));
        // The second lookup confirms the creation. With room ids 7 and 7, the first pass appends
        // 7; the second finds the membership there already and appends nothing.
        if (!existed && !memberships->findUserToRoomRelation(userId, roomId).isNull())
            added.append(roomId);
    }
    return new AddUserToPublicRoomsResponse(m_request.requestId(), ResponseError(), added);
}

KORVEL_REQUEST_HANDLER(AddUserToPublicRoomsRequest)

} // namespace network_message_processor_impl
