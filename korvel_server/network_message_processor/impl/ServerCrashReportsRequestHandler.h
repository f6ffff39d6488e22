#pragma once

// The newest crash reports as text, newest first, at most the request's limit; unreadable files
// are passed over.

#include <network_message_processor/RequestHandler.h>

#include <client_server_protocol/src/ServerCrashReportsRequest.h>

namespace network_message_processor_impl
{

class ServerCrashReportsRequestHandler : public RequestHandler
{
    Q_OBJECT

public:
    explicit ServerCrashReportsRequestHandler(const client_server_protocol::ServerCrashReportsRequest& request) : m_request(request) {}

    client_server_protocol::Response* handle() override;

private:
    client_server_protocol::ServerCrashReportsRequest m_request;
};

} // namespace network_message_processor_impl
