#pragma once

// Asks for attachments by id.

#include <client_server_protocol/src/NetworkMessageClass.h>
#include <client_server_protocol/src/SyncRequestShapes.h>

namespace client_server_protocol
{
class AttachmentsRequest : public PackedIdsRequest<AttachmentsRequest, NetworkMessageType::AttachmentsRequest, "m_attachmentIds.size()">
{
public:
    using PackedIdsRequest::PackedIdsRequest;
};

KORVEL_NETWORK_MESSAGE_CLASS(AttachmentsRequest)
}
