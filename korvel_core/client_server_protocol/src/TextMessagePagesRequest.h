#pragma once

// Asks for the checksummed pages of one room's text message id-to-last-modified map.

#include <client_server_protocol/src/NetworkMessageClass.h>
#include <client_server_protocol/src/SyncRequestShapes.h>

namespace client_server_protocol
{
class TextMessagePagesRequest : public PagesRequest<TextMessagePagesRequest, NetworkMessageType::TextMessagePagesRequest, "isNull()", "m_textMessagesPerPage">
{
public:
    using PagesRequest::PagesRequest;
};

KORVEL_NETWORK_MESSAGE_CLASS(TextMessagePagesRequest)
}
