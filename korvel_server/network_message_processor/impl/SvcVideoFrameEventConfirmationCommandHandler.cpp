/*
 * Routes the confirmation to the quality manager of the sender's session; the server and the
 * connection are not used.
 */
#include "SvcVideoFrameEventConfirmationCommandHandler.h"

#include <korvel_server_core/SvcVideoQualityManager.h>
#include <korvel_server_core/UserSession.h>

namespace network_message_processor_impl
{
void SvcVideoFrameEventConfirmationCommandHandler::handle(
    const client_server_protocol::SvcVideoFrameEventConfirmationCommand& message, KorvelServer* /*server*/,
    UserSession* session, TcpConnection* /*connection*/)
{
    // The session is used without a null test, so callers must pass a valid one.
    session->svcVideoQualityManager()->onSvcVideoFrameEventConfirmation(message);
}
} // namespace network_message_processor_impl
