#pragma once

// Asks for the entries of one room's text message id-to-last-modified map within an id range.

#include <client_server_protocol/src/NetworkMessageClass.h>
#include <client_server_protocol/src/SyncRequestShapes.h>

namespace client_server_protocol
{
class TextMessageIdToLastModifiedRequest : public IdRangeRequest<TextMessageIdToLastModifiedRequest, NetworkMessageType::TextMessageIdToLastModifiedRequest, "m_textMessageIdRange.toString()">
{
public:
    using IdRangeRequest::IdRangeRequest;
};

KORVEL_NETWORK_MESSAGE_CLASS(TextMessageIdToLastModifiedRequest)
}
