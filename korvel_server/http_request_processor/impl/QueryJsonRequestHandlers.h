#pragma once

// The read-only routes GET server-health, GET rooms and GET users. Rooms and users share one
// request: the full users-to-rooms chart of the requesting user, which request processing builds
// on the thread pool; the entities are then read from the engine. Main thread only.

#include "JsonRequestHandler.h"

namespace client_server_protocol
{
class ServerHealthResponse;
class UsersToRoomsChartResponse;
}

namespace http_request_processor_impl
{

class GetServerHealthJsonRequestHandler : public JsonRequestHandler
{
    Q_OBJECT

protected:
    client_server_protocol::Request* createRequest() override;
    QJsonObject reply(const client_server_protocol::ServerHealthResponse& health);
};

class UsersToRoomsChartJsonRequestHandler : public JsonRequestHandler
{
    Q_OBJECT

protected:
    client_server_protocol::Request* createRequest() override;
};

class GetRoomsJsonRequestHandler : public UsersToRoomsChartJsonRequestHandler
{
    Q_OBJECT

protected:
    QJsonObject reply(const client_server_protocol::UsersToRoomsChartResponse& chartResponse);
    // An empty list, as for a chart without entities.
    JsonResponse toHttpJsonResponse(const client_server_protocol::Response& response) override;
};

class GetUsersJsonRequestHandler : public UsersToRoomsChartJsonRequestHandler
{
    Q_OBJECT

protected:
    QJsonObject reply(const client_server_protocol::UsersToRoomsChartResponse& chartResponse);
    // An empty list, as for a chart without entities.
    JsonResponse toHttpJsonResponse(const client_server_protocol::Response& response) override;
};

} // namespace http_request_processor_impl
