#pragma once

// What the web layer hands out while the storage's turn is open (CommitGate), kept until the
// COMMIT: JSON replies of success (held by the processor; refusals go at once) and WebSocket event
// texts (held by the event stream), each list in the order it was handed out. After the COMMIT
// each goes out as it would have at once. After a failed COMMIT a 200 reply becomes a 500 with
// CommitGate's text and without its Set-Cookie, and event texts are dropped; what an event scope
// handed out before it was rolled back fares the same, its replies becoming the 500 of a server
// fault. A receiver gone meanwhile gets nothing. Main thread only.

#include "JsonResponse.h"

#include <storage/CommitGate.h>

#include <QStringList>

class HttpRequestContext;

namespace http_request_processor_impl
{

class WebSocketConnection;

using HeldJsonReply = HeldFor<HttpRequestContext, JsonResponse>;
void releaseHeldJsonReply(HeldJsonReply& held, bool isCommitted);
bool rollBackHeldJsonReply(HeldJsonReply& held);
using HeldJsonReplies = CommitHeld<HeldJsonReply>;

using HeldWebSocketTexts = HeldFor<WebSocketConnection, QStringList>;
void releaseHeldWebSocketTexts(HeldWebSocketTexts& held, bool isCommitted);
using HeldWebSocketEvents = CommitHeld<HeldWebSocketTexts>;

} // namespace http_request_processor_impl
