/*
 * Answers with a common error built from a fixed text and reads nothing from the request but its
 * id; no engine, session or connection is touched.
 */
#include "BroadcastTextMessageRequestHandler.h"

#include <network_message_processor/impl/RequestHandlerCreator.h>

using namespace client_server_protocol;

namespace network_message_processor_impl
{

Response* BroadcastTextMessageRequestHandler::handle()
{
    return new BroadcastTextMessageResponse(
        m_request.requestId(),
        ResponseError::commonError(QStringLiteral("BroadcastTextMessageRequest is not supported")));
}

KORVEL_REQUEST_HANDLER(BroadcastTextMessageRequest)

} // namespace network_message_processor_impl
