#pragma once

// The synchronous request handlers, declared by the route table (RequestRoutes.h): every Sync row
// gives a class <Message>Handler that answers in handle() alone, and its family's source defines
// that handle() and nothing else. Main thread only.

#include <network_message_processor/impl/RequestHandlerOf.h>
#include <network_message_processor/impl/RequestRoutes.h>

#include <client_server_protocol/src/NetworkMessageClasses.h>

namespace network_message_processor_impl
{

#define KORVEL_ROUTED_HANDLER(Message, gate, rule, decide, run) KORVEL_ROUTED_HANDLER_##run(Message)
#define KORVEL_ROUTED_HANDLER_Sync(Message)                                                        \
    class Message##Handler final : public RequestHandlerOf<client_server_protocol::Message>        \
    {                                                                                              \
    public:                                                                                        \
        using RequestHandlerOf::RequestHandlerOf;                                                  \
        client_server_protocol::Response* handle() override;                                       \
    };
#define KORVEL_ROUTED_HANDLER_Handler(Message)
#define KORVEL_ROUTED_HANDLER_Broadcast(Message)
#define KORVEL_ROUTED_HANDLER_Refused(Message)
KORVEL_REQUEST_ROUTES(KORVEL_ROUTED_HANDLER)
#undef KORVEL_ROUTED_HANDLER

} // namespace network_message_processor_impl
