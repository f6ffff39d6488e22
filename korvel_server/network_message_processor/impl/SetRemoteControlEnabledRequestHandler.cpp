/*
 * Gives the room id and the list of enabled users to the keeper that belongs to the requester's
 * session.
 */
#include "SetRemoteControlEnabledRequestHandler.h"

#include <network_message_processor/impl/RequestHandlerCreator.h>

#include <korvel_server_core/RemoteControlAccessKeeper.h>
#include <korvel_server_core/UserSession.h>

namespace network_message_processor_impl
{

client_server_protocol::Response* SetRemoteControlEnabledRequestHandler::handle()
{
    // The keeper is reached through the session, so without a session there is nothing to update.
    if (UserSession* session = userSession())
        session->remoteControlAccessKeeper()->setRemoteControlEnabled(m_request.roomId(), m_request.enabledUserIds());
    return new client_server_protocol::SetRemoteControlEnabledResponse(m_request.requestId());
}

KORVEL_REQUEST_HANDLER(SetRemoteControlEnabledRequest)

} // namespace network_message_processor_impl
