#pragma once

// Asks for the entries of one room's attachment id-to-last-modified map within an id range.

#include <client_server_protocol/src/NetworkMessageClass.h>
#include <client_server_protocol/src/SyncRequestShapes.h>

namespace client_server_protocol
{
class AttachmentIdToLastModifiedRequest : public IdRangeRequest<AttachmentIdToLastModifiedRequest, NetworkMessageType::AttachmentIdToLastModifiedRequest, "m_attachmentIdRange.toString()">
{
public:
    using IdRangeRequest::IdRangeRequest;
};

KORVEL_NETWORK_MESSAGE_CLASS(AttachmentIdToLastModifiedRequest)
}
