#pragma once

// One summary checksum of attachments per room of the requesting user, for the page size the
// request named.

#include <client_server_protocol/src/NetworkMessageClass.h>
#include <client_server_protocol/src/SyncResponseShapes.h>

namespace client_server_protocol
{
class AttachmentSummaryChecksumsResponse
    : public SummaryChecksumsResponse<AttachmentSummaryChecksumsResponse,
                                      NetworkMessageType::AttachmentSummaryChecksumsResponse>
{
public:
    using SummaryChecksumsResponse::SummaryChecksumsResponse;
};

KORVEL_NETWORK_MESSAGE_CLASS(AttachmentSummaryChecksumsResponse)
}
