#pragma once

// Asks for text messages by id; answered by TextMessagesResponse.

#include <client_server_protocol/src/NetworkMessageClass.h>
#include <client_server_protocol/src/SyncRequestShapes.h>

namespace client_server_protocol
{
class TextMessagesRequest : public PackedIdsRequest<TextMessagesRequest, NetworkMessageType::TextMessagesRequest, "m_textMessageIds.size()">
{
public:
    using PackedIdsRequest::PackedIdsRequest;
};

KORVEL_NETWORK_MESSAGE_CLASS(TextMessagesRequest)
}
