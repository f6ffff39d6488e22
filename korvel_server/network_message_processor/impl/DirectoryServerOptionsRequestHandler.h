/*
 * Pairs a stored copy of the request with the handle() override that answers it; nothing else is
 * kept between construction and the answer.
 */
#pragma once

// The stored directory options; the response blanks the administrator password.

#include <network_message_processor/RequestHandler.h>

#include <client_server_protocol/src/DirectoryServerOptionsRequest.h>

namespace network_message_processor_impl
{

class DirectoryServerOptionsRequestHandler : public RequestHandler
{
    Q_OBJECT

public:
    explicit DirectoryServerOptionsRequestHandler(const client_server_protocol::DirectoryServerOptionsRequest& request) : m_request(request) {}

    client_server_protocol::Response* handle() override;

private:
    // Needed after construction for the request id that the response repeats.
    client_server_protocol::DirectoryServerOptionsRequest m_request;
};

} // namespace network_message_processor_impl
