#pragma once

// The entries of one room's attachment id-to-last-modified map within the requested id range,
// with the room and the range echoed.

#include <client_server_protocol/src/NetworkMessageClass.h>
#include <client_server_protocol/src/SyncResponseShapes.h>

namespace client_server_protocol
{
class AttachmentIdToLastModifiedResponse
    : public IdToLastModifiedResponse<AttachmentIdToLastModifiedResponse,
                                      NetworkMessageType::AttachmentIdToLastModifiedResponse,
                                      "m_requestedAttachmentIdRange.toString()",
                                      "m_attachmentIdToLastModifiedMap.toString()">
{
public:
    using IdToLastModifiedResponse::IdToLastModifiedResponse;
};

KORVEL_NETWORK_MESSAGE_CLASS(AttachmentIdToLastModifiedResponse)
}
