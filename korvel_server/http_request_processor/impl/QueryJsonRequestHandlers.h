#pragma once

// The read-only routes GET server-health, GET rooms and GET users. Rooms and users share one
// request: the full users-to-rooms chart of the requesting user, which request processing builds
// on the thread pool; the entities are then read from the engine. Main thread only.

#include "JsonRequestHandler.h"

#include <client_server_protocol/src/OptionMessages.h>
#include <client_server_protocol/src/UserRoomMessages.h>

#include <QJsonArray>

namespace http_request_processor_impl
{

class GetServerHealthJsonRequestHandler : public JsonRequestHandler
{
    Q_OBJECT

protected:
    client_server_protocol::Request* createRequest() override;
    QJsonObject reply(const client_server_protocol::ServerHealthResponse& health);
};

// A reply of one member, `listName`, the list of the chart's entities of one kind; an empty list
// for a response of another type.
class UsersToRoomsChartJsonRequestHandler : public JsonRequestHandler
{
    Q_OBJECT

protected:
    explicit UsersToRoomsChartJsonRequestHandler(const QString& listName) : m_listName(listName) {}

    client_server_protocol::Request* createRequest() override;
    JsonResponse toHttpJsonResponse(const client_server_protocol::Response& response) override;
    QJsonObject listOf(const QJsonArray& entities = QJsonArray()) const;

private:
    QString m_listName;
};

class GetRoomsJsonRequestHandler : public UsersToRoomsChartJsonRequestHandler
{
    Q_OBJECT

public:
    GetRoomsJsonRequestHandler() : UsersToRoomsChartJsonRequestHandler(QStringLiteral("rooms")) {}

protected:
    QJsonObject reply(const client_server_protocol::UsersToRoomsChartResponse& chartResponse);
};

class GetUsersJsonRequestHandler : public UsersToRoomsChartJsonRequestHandler
{
    Q_OBJECT

public:
    GetUsersJsonRequestHandler() : UsersToRoomsChartJsonRequestHandler(QStringLiteral("users")) {}

protected:
    QJsonObject reply(const client_server_protocol::UsersToRoomsChartResponse& chartResponse);
};

} // namespace http_request_processor_impl
