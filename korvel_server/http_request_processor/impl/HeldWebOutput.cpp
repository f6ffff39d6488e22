/*
 * Settles web output that was held until the outcome of its commit was known. JSON replies are
 * sent either way, changed to a fault if need be, whereas WebSocket texts of a failed commit are
 * dropped.
 */
#include "HeldWebOutput.h"

#include "RequestOutcomeReply.h"
#include "WebSocketConnection.h"

#include <http_server_core/HttpRequestContext.h>
#include <http_server_core/HttpResponse.h>

namespace http_request_processor_impl
{

namespace
{
// The reply of a request whose writes were lost carries no session: one a login made is gone.
void sendFault(HeldJsonReply& held, const QString& text)
{
    HttpResponse* response = held.receiver->response();
    response->headers().removeHeader(QStringLiteral("Set-Cookie"));
    JsonResponse::internalServerError(text).sendTo(response);
}
} // namespace

void releaseHeldJsonReply(HeldJsonReply& held, bool isCommitted)
{
    if (!held.receiver)
        return;
    // An error reply promises no stored change, so it stays true after a failed commit and goes
    // out as it is.
    if (isCommitted || !held.payload.isOk())
        held.payload.sendTo(held.receiver->response());
    else
        sendFault(held, CommitGate::failedCommitText());
}

bool rollBackHeldJsonReply(HeldJsonReply& held)
{
    // An existing error keeps its own text; just a success is replaced.
    if (held.payload.isOk())
        held.payload = serverFaultReply();
    if (held.receiver)
        held.receiver->response()->headers().removeHeader(QStringLiteral("Set-Cookie"));
    return true;
}

void releaseHeldWebSocketTexts(HeldWebSocketTexts& held, bool isCommitted)
{
    if (isCommitted && held.receiver)
        held.receiver->sendTexts(held.payload);
}

} // namespace http_request_processor_impl
