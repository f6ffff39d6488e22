#pragma once

// Asks for one summary checksum per room of the requesting user, over attachment pages of the given size.

#include <client_server_protocol/src/NetworkMessageClass.h>
#include <client_server_protocol/src/SyncRequestShapes.h>

namespace client_server_protocol
{
class AttachmentSummaryChecksumsRequest : public SummaryChecksumsRequest<AttachmentSummaryChecksumsRequest, NetworkMessageType::AttachmentSummaryChecksumsRequest, "m_isNull", "m_attachmentsPerPage">
{
public:
    using SummaryChecksumsRequest::SummaryChecksumsRequest;
};

KORVEL_NETWORK_MESSAGE_CLASS(AttachmentSummaryChecksumsRequest)
}
