#pragma once

// The checksummed pages of one room's text message id-to-last-modified map. Built on the global
// thread pool and handed back as a heap object.

#include <client_server_protocol/src/NetworkMessageClass.h>
#include <client_server_protocol/src/SyncResponseShapes.h>

namespace client_server_protocol
{
class TextMessagePagesResponse
    : public PagesResponse<TextMessagePagesResponse, NetworkMessageType::TextMessagePagesResponse,
                           "m_textMessagePages.toString()">
{
public:
    using PagesResponse::PagesResponse;
};

KORVEL_NETWORK_MESSAGE_CLASS(TextMessagePagesResponse)
}
