#pragma once

// Asks for one summary checksum per room of the requesting user, over text message pages of the given size.

#include <client_server_protocol/src/NetworkMessageClass.h>
#include <client_server_protocol/src/SyncRequestShapes.h>

namespace client_server_protocol
{
class TextMessageSummaryChecksumsRequest : public SummaryChecksumsRequest<TextMessageSummaryChecksumsRequest, NetworkMessageType::TextMessageSummaryChecksumsRequest, "isNull()", "m_textMessagesPerPage">
{
public:
    using SummaryChecksumsRequest::SummaryChecksumsRequest;
};

KORVEL_NETWORK_MESSAGE_CLASS(TextMessageSummaryChecksumsRequest)
}
