/*
 * Finds the membership that links a user to a room, replaces one entry in its properties and
 * writes it back through the relation engine.
 */
#include "SetPersonalRoomPermissionsRequestHandler.h"

#include <network_message_processor/impl/RequestHandlerCreator.h>

#include <korvel_server_core/KorvelServer.h>
#include <engine/Engine.h>
#include <engine/EngineErrorText.h>
#include <engine/UserToRoomRelationEngine.h>
#include <persistent_data_entities/UserToRoomRelation.h>

using namespace client_server_protocol;

namespace network_message_processor_impl
{

Response* SetPersonalRoomPermissionsRequestHandler::handle()
{
    UserToRoomRelationEngine* memberships = korvelServer()->engine()->userToRoomRelationEngine();
    // The pair of user and room id identifies the membership; both come from the request, so the
    // user need not be the requester.
    UserToRoomRelation membership = memberships->findUserToRoomRelation(m_request.userId(), m_request.roomId());
    // Only an existing membership can be changed, so a missing one ends here with an error naming
    // both ids.
    if (membership.isNull())
        return new SetPersonalRoomPermissionsResponse(
            m_request.requestId(), ResponseError::commonError(EngineErrorText::userToRoomRelationNotFound(
                                       m_request.userId(), m_request.roomId())));
    // Starting from the current properties carries the remaining ones over into the update.
    UserToRoomRelationProperties properties = membership.properties();
    properties.setPersonalRoomPermissions(m_request.personalRoomPermissions());
    membership.setProperties(properties);
    memberships->updateUserToRoomRelation(membership);
    return new SetPersonalRoomPermissionsResponse(m_request.requestId());
}

KORVEL_REQUEST_HANDLER(SetPersonalRoomPermissionsRequest)

} // namespace network_message_processor_impl
