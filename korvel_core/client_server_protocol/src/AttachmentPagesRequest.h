#pragma once

// Asks for the checksummed pages of one room's attachment id-to-last-modified map.

#include <client_server_protocol/src/NetworkMessageClass.h>
#include <client_server_protocol/src/SyncRequestShapes.h>

namespace client_server_protocol
{
class AttachmentPagesRequest : public PagesRequest<AttachmentPagesRequest, NetworkMessageType::AttachmentPagesRequest, "m_isNull", "m_attachmentsPerPage">
{
public:
    using PagesRequest::PagesRequest;
};

KORVEL_NETWORK_MESSAGE_CLASS(AttachmentPagesRequest)
}
