#pragma once

// Crashes the server on purpose so its crash handling can be seen working: 0 the main thread (no
// answer leaves), 1 a new worker thread, any other value nothing but the empty answer.

#include <network_message_processor/RequestHandler.h>

#include <client_server_protocol/src/SimulateServerCrashRequest.h>

namespace network_message_processor_impl
{

class SimulateServerCrashRequestHandler : public RequestHandler
{
    Q_OBJECT

public:
    explicit SimulateServerCrashRequestHandler(const client_server_protocol::SimulateServerCrashRequest& request)
        : m_request(request)
    {
    }

    void start() override;

private:
    client_server_protocol::SimulateServerCrashRequest m_request;
};

} // namespace network_message_processor_impl
