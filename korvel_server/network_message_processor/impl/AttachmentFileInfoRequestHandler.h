#pragma once

// Whether the server holds an attachment's file and how many bytes of it, read from the file
// system now; an unknown attachment answers false and 0, not an error.

#include <network_message_processor/RequestHandler.h>

#include <client_server_protocol/src/AttachmentFileInfoRequest.h>

namespace network_message_processor_impl
{

class AttachmentFileInfoRequestHandler : public RequestHandler
{
    Q_OBJECT

public:
    explicit AttachmentFileInfoRequestHandler(const client_server_protocol::AttachmentFileInfoRequest& request)
        : m_request(request)
    {}

    client_server_protocol::Response* handle() override;

private:
    client_server_protocol::AttachmentFileInfoRequest m_request;
};

} // namespace network_message_processor_impl
