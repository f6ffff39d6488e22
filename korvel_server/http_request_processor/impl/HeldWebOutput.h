#pragma once

// What the web layer hands out while the storage's turn is open (CommitGate), kept until the
// COMMIT: JSON replies (held by the processor) and WebSocket event texts (held by the event
// stream), each list in the order it was handed out. After the COMMIT each goes out as it would
// have at once. After a failed COMMIT a 200 reply becomes a 500 with CommitGate's text, other
// replies (refusals) go as they are, and event texts are dropped. A receiver gone meanwhile gets
// nothing. Main thread only.

#include "JsonResponse.h"

#include <storage/CommitGate.h>

#include <QStringList>

class HttpRequestContext;

namespace http_request_processor_impl
{

class WebSocketConnection;

using HeldJsonReply = HeldFor<HttpRequestContext, JsonResponse>;
void releaseHeldJsonReply(HeldJsonReply& held, bool isCommitted);
using HeldJsonReplies = CommitHeld<HeldJsonReply>;

using HeldWebSocketTexts = HeldFor<WebSocketConnection, QStringList>;
void releaseHeldWebSocketTexts(HeldWebSocketTexts& held, bool isCommitted);
using HeldWebSocketEvents = CommitHeld<HeldWebSocketTexts>;

} // namespace http_request_processor_impl
