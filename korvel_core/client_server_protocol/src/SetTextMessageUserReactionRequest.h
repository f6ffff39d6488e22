#pragma once

// Sets or removes (empty text) the sending user's reaction to a text message; the request names no
// user, the session does. A wrong list logs the reader's own text alone ("Cannot read QString by
// index 2"). The debug text shows the request id as "m_requestId" and no null flag.

#include <client_server_protocol/src/MessageFields.h>

namespace client_server_protocol
{
#define KORVEL_FIELDS_SetTextMessageUserReactionRequest(F) \
    F(qint64, textMessageId, -1, Plain)                    \
    F(QString, reactionUnicodeText, {}, Plain)
KORVEL_REQUEST_CLASS(SetTextMessageUserReactionRequest)

#define KORVEL_FIELDS_SetTextMessageUserReactionResponse(F)
KORVEL_RESPONSE_CLASS(SetTextMessageUserReactionResponse)
}
