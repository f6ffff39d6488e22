/*
 * Keeps a copy of the request from construction until handle() turns it into the response.
 */
#pragma once

// Deletes every crash report of the crash-report folder.

#include <network_message_processor/RequestHandler.h>

#include <client_server_protocol/src/DeleteServerCrashReportsRequest.h>

namespace network_message_processor_impl
{

class DeleteServerCrashReportsRequestHandler : public RequestHandler
{
    Q_OBJECT

public:
    explicit DeleteServerCrashReportsRequestHandler(const client_server_protocol::DeleteServerCrashReportsRequest& request) : m_request(request) {}

    client_server_protocol::Response* handle() override;

private:
    // Held by value, so the handler does not depend on the lifetime of the message it was made
    // from.
    client_server_protocol::DeleteServerCrashReportsRequest m_request;
};

} // namespace network_message_processor_impl
