#pragma once

// The requester's users-to-rooms chart: collected here, hashed on the global thread pool, and sent
// whole unless the client's checksum shows it holds that chart already (then null).

#include <network_message_processor/impl/RequestHandlerOf.h>

#include <client_server_protocol/src/UserRoomMessages.h>

namespace network_message_processor_impl
{

class UsersToRoomsChartRequestHandler : public RequestHandlerOf<client_server_protocol::UsersToRoomsChartRequest>
{
    Q_OBJECT

public:
    using RequestHandlerOf::RequestHandlerOf;

    void start() override;
};

} // namespace network_message_processor_impl
