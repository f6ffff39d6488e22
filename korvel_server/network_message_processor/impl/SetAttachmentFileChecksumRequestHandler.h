#pragma once

// Records the checksum the uploader computed, once, and moves the attachment to
// UploadFromClientToServerInProgress (8); the server compares it with the finished file.

#include <network_message_processor/RequestHandler.h>

#include <client_server_protocol/src/SetAttachmentFileChecksumRequest.h>

namespace network_message_processor_impl
{

class SetAttachmentFileChecksumRequestHandler : public RequestHandler
{
    Q_OBJECT

public:
    explicit SetAttachmentFileChecksumRequestHandler(
        const client_server_protocol::SetAttachmentFileChecksumRequest& request)
        : m_request(request)
    {}

    client_server_protocol::Response* handle() override;

private:
    client_server_protocol::SetAttachmentFileChecksumRequest m_request;
};

} // namespace network_message_processor_impl
