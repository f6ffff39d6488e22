/*
 * Turns the four room lists of the request into one intercom summary, cuts it down to what is
 * permitted and gives it to the session.
 */
#include "SetUserIntercomSummaryRequestHandler.h"

#include <network_message_processor/impl/RequestHandlerCreator.h>

#include <korvel_server_core/KorvelServer.h>
#include <korvel_server_core/UserSession.h>

#include <permission_watchers/restrictUserIntercomSummaryByPermissions.h>
#include <persistent_data_entities/UserIntercomSummary.h>

namespace network_message_processor_impl
{

client_server_protocol::Response* SetUserIntercomSummaryRequestHandler::handle()
{
    if (UserSession* session = userSession()) {
        // The user id comes from the session, so the choices are filed and checked for the
        // requester. All four directions are built anew, so an empty list clears that direction.
        const UserIntercomSummary wanted(session->userId(), IntercomPeers(m_request.listenInRoomIds().values()),
                                         IntercomPeers(m_request.talkToRoomIds().values()),
                                         IntercomPeers(m_request.watchVideoInRoomIds().values()),
                                         IntercomPeers(m_request.streamVideoToRoomIds().values()));
        // Restricted before it is set, so the session does not receive the unfiltered wish.
        session->setUserIntercomSummary(restrictUserIntercomSummaryByPermissions(korvelServer()->engine(), wanted));
    }
    return new client_server_protocol::SetUserIntercomSummaryResponse(m_request.requestId());
}

KORVEL_REQUEST_HANDLER(SetUserIntercomSummaryRequest)

} // namespace network_message_processor_impl
