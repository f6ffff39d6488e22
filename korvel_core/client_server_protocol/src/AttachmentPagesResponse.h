#pragma once

// The checksummed pages of one room's attachment id-to-last-modified map.

#include <client_server_protocol/src/NetworkMessageClass.h>
#include <client_server_protocol/src/SyncResponseShapes.h>

namespace client_server_protocol
{
class AttachmentPagesResponse
    : public PagesResponse<AttachmentPagesResponse, NetworkMessageType::AttachmentPagesResponse,
                           "m_attachmentPages.toString()">
{
public:
    using PagesResponse::PagesResponse;
};

KORVEL_NETWORK_MESSAGE_CLASS(AttachmentPagesResponse)
}
