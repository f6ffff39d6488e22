/*
 * Settles first whom the requester may see, by its stored user record, and only then applies the
 * list of asked ids. Since the loop runs over the visible users, an asked id outside them is left
 * out of the answer without an error.
 */
#include "PresenceStatusesRequestHandler.h"

#include <network_message_processor/impl/RequestHandlerCreator.h>

#include <client_server_protocol/src/PresenceStatusesResponse.h>

#include <korvel_server_core/KorvelServer.h>
#include <korvel_server_core/PresenceStatusManager.h>

#include <engine/Engine.h>
#include <engine/EngineErrorText.h>
#include <engine/UserEngine.h>
#include <engine/UserToRoomRelationEngine.h>
#include <persistent_data_entities/User.h>
#include <persistent_data_entities/UserSet.h>

#include <QtDebug>

namespace network_message_processor_impl
{

client_server_protocol::Response* PresenceStatusesRequestHandler::handle()
{
    Engine* engine = korvelServer()->engine();
    QMap<qint64, PresenceStatus> statuses;
    const User requester = engine->userEngine()->findUserByUserId(userId());
    // A requester without a user record gets an empty map, not an error response; the log is the
    // only trace.
    if (requester.isNull()) {
        qCritical().noquote() << EngineErrorText::userNotFound(userId());
        return new client_server_protocol::PresenceStatusesResponse(m_request.requestId(), statuses);
    }
    const FlatSet<qint64> visible = requester.isAdmin() ? engine->userEngine()->selectAllUsers().userIds()
                                                        : engine->userToRoomRelationEngine()->userIdsByMutualRooms(userId());
    PresenceStatusManager* presence = korvelServer()->presenceStatusManager();
    // With 1, 2 and 3 visible, asking for 2 and 9 answers 2 alone, while an empty list answers all
    // three.
    for (qint64 id : visible) {
        if (m_request.userIds().isEmpty() || m_request.userIds().contains(id))
            statuses.insert(id, presence->finalPresenceStatus(id));
    }
    return new client_server_protocol::PresenceStatusesResponse(m_request.requestId(), statuses);
}

KORVEL_REQUEST_HANDLER(PresenceStatusesRequest)

} // namespace network_message_processor_impl
