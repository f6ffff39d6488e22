#pragma once

// The entries of one room's text message id-to-last-modified map within the requested id range,
// with the room and the range echoed.

#include <client_server_protocol/src/NetworkMessageClass.h>
#include <client_server_protocol/src/SyncResponseShapes.h>

namespace client_server_protocol
{
class TextMessageIdToLastModifiedResponse
    : public IdToLastModifiedResponse<TextMessageIdToLastModifiedResponse,
                                      NetworkMessageType::TextMessageIdToLastModifiedResponse,
                                      "m_requestedTextMessageIdRange.toString()",
                                      "m_textMessageIdToLastModifiedMap.toString()">
{
public:
    using IdToLastModifiedResponse::IdToLastModifiedResponse;
};

KORVEL_NETWORK_MESSAGE_CLASS(TextMessageIdToLastModifiedResponse)
}
