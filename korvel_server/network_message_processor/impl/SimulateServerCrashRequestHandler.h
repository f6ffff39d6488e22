#pragma once

// Crashes the server on purpose so its crash handling can be seen working: 0 the main thread (no
// answer leaves), 1 a new worker thread, any other value nothing but the empty answer.

#include <network_message_processor/impl/RequestHandlerOf.h>

#include <client_server_protocol/src/ConnectionMessages.h>

namespace network_message_processor_impl
{

class SimulateServerCrashRequestHandler : public RequestHandlerOf<client_server_protocol::SimulateServerCrashRequest>
{
    Q_OBJECT

public:
    using RequestHandlerOf::RequestHandlerOf;

    void start() override;
};

} // namespace network_message_processor_impl
