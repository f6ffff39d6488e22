#pragma once

// The requester's users-to-rooms chart: collected here, hashed on the global thread pool, and sent
// whole unless the client's checksum shows it holds that chart already (then null).

#include <network_message_processor/RequestHandler.h>

#include <client_server_protocol/src/UsersToRoomsChartRequest.h>

namespace network_message_processor_impl
{

class UsersToRoomsChartRequestHandler : public RequestHandler
{
    Q_OBJECT

public:
    explicit UsersToRoomsChartRequestHandler(const client_server_protocol::UsersToRoomsChartRequest& request) : m_request(request) {}

    void start() override;

private:
    client_server_protocol::UsersToRoomsChartRequest m_request;
};

} // namespace network_message_processor_impl
