#pragma once

// One summary checksum per room of the requesting user, over the room's text message
// id-to-last-modified map cut into the pages the request asked for.

#include <client_server_protocol/src/NetworkMessageClass.h>
#include <client_server_protocol/src/SyncResponseShapes.h>

namespace client_server_protocol
{
class TextMessageSummaryChecksumsResponse
    : public SummaryChecksumsResponse<TextMessageSummaryChecksumsResponse,
                                      NetworkMessageType::TextMessageSummaryChecksumsResponse>
{
public:
    using SummaryChecksumsResponse::SummaryChecksumsResponse;
};

KORVEL_NETWORK_MESSAGE_CLASS(TextMessageSummaryChecksumsResponse)
}
