#include "HeldWebOutput.h"

#include "WebSocketConnection.h"

#include <http_server_core/HttpRequestContext.h>

namespace http_request_processor_impl
{

void HeldJsonReply::release(HeldJsonReply& held, bool isCommitted)
{
    if (!held.context)
        return;
    if (isCommitted || !held.reply.isOk())
        held.reply.sendTo(held.context->response());
    else
        JsonResponse::internalServerError(CommitGate::failedCommitText()).sendTo(held.context->response());
}

void HeldWebSocketTexts::release(HeldWebSocketTexts& held, bool isCommitted)
{
    if (isCommitted && held.connection)
        held.connection->sendTexts(held.texts);
}

} // namespace http_request_processor_impl
