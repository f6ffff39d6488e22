/*
 * Looks up the session named by the client, ties the requesting connection to it if that
 * connection is still free, and answers with a status that tells how far it got.
 */
#include "InitConnectionRequestHandler.h"

#include <network_message_processor/impl/RequestHandlerCreator.h>

#include <korvel_server_core/KorvelServer.h>
#include <korvel_server_core/UserSessionPool.h>

#include <client_server_protocol/src/InitConnectionResponse.h>
#include <tcp_connection/TcpConnection.h>

using client_server_protocol::InitConnectionResponse;

namespace network_message_processor_impl
{

client_server_protocol::Response* InitConnectionRequestHandler::handle()
{
    using Status = InitConnectionResponse::Status;
    const QByteArray& userSessionId = m_request.userSessionId();
    Status status = Status::StatusUserSessionNotFound;
    if (!userSessionId.isEmpty() && korvelServer()->userSessionPool()->findUserSession(userSessionId)) {
        // A vanished connection, or one bound to another session, is not bound to this one.
        status = Status::StatusUnknownError;
        if (TcpConnection* connection = tcpConnection()) {
            // An existing binding is not overwritten. Comparing afterwards covers a fresh binding
            // and a repeated request alike, while a connection tied to another session keeps
            // StatusUnknownError.
            if (connection->userSessionId().isEmpty())
                connection->setUserSessionId(userSessionId);
            if (connection->userSessionId() == userSessionId)
                status = Status::StatusSuccess;
        }
    }
    return new InitConnectionResponse(m_request.requestId(), status);
}

KORVEL_REQUEST_HANDLER(InitConnectionRequest)

} // namespace network_message_processor_impl
