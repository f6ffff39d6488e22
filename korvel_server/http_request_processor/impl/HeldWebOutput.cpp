#include "HeldWebOutput.h"

#include "WebSocketConnection.h"

#include <http_server_core/HttpRequestContext.h>

namespace http_request_processor_impl
{

void releaseHeldJsonReply(HeldJsonReply& held, bool isCommitted)
{
    if (!held.receiver)
        return;
    if (isCommitted || !held.payload.isOk())
        held.payload.sendTo(held.receiver->response());
    else
        JsonResponse::internalServerError(CommitGate::failedCommitText()).sendTo(held.receiver->response());
}

void releaseHeldWebSocketTexts(HeldWebSocketTexts& held, bool isCommitted)
{
    if (isCommitted && held.receiver)
        held.receiver->sendTexts(held.payload);
}

} // namespace http_request_processor_impl
