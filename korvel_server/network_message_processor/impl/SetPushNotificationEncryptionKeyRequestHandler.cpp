/*
 * Passes the key from the request to the requester's own session, so other sessions are not
 * touched here.
 */
#include "SetPushNotificationEncryptionKeyRequestHandler.h"

#include <network_message_processor/impl/RequestHandlerCreator.h>

#include <korvel_server_core/UserSession.h>

namespace network_message_processor_impl
{

client_server_protocol::Response* SetPushNotificationEncryptionKeyRequestHandler::handle()
{
    // The session pointer can be null, and the key is then dropped.
    if (UserSession* session = userSession())
        session->setPushNotificationEncryptionKey(m_request.encryptionKey());
    return new client_server_protocol::SetPushNotificationEncryptionKeyResponse(m_request.requestId());
}

KORVEL_REQUEST_HANDLER(SetPushNotificationEncryptionKeyRequest)

} // namespace network_message_processor_impl
