/*
 * Answers the health, rooms and users queries in two steps: createRequest() makes the protocol
 * request, and reply() turns the typed response into the JSON body. For rooms and users the
 * response is a chart that supplies only the ids; the entities themselves are then read from the
 * engine and put into a list under the name given to the base class.
 */
#include "QueryJsonRequestHandlers.h"

#include "JsonForms.h"
#include "RequestOutcomeReply.h"
#include "RoomDisplayName.h"

#include <korvel_server_core/KorvelServer.h>

#include <engine/Engine.h>
#include <engine/RoomEngine.h>
#include <engine/TextMessageEngine.h>
#include <engine/UserEngine.h>
#include <persistent_data_entities/Room.h>
#include <persistent_data_entities/RoomSet.h>
#include <persistent_data_entities/UnreadTextMessagesSummary.h>
#include <persistent_data_entities/User.h>
#include <persistent_data_entities/UserSet.h>

using namespace client_server_protocol;

namespace http_request_processor_impl
{
Request* GetServerHealthJsonRequestHandler::createRequest()
{
    return new ServerHealthRequest(Request::nextRequestId());
}

// The member names drop the units the getters state: uptime and timestamp are in milliseconds,
// disk and RAM figures in bytes, CPU figures in percent.
QJsonObject GetServerHealthJsonRequestHandler::reply(const ServerHealthResponse& health)
{
    const KorvelServerHealth& h = health.korvelServerHealth();
    return QJsonObject{
        {QStringLiteral("uptime"), h.serverUptimeInMillis()},
        {QStringLiteral("timestamp"), h.samplingTimestampInMillis()},
        {QStringLiteral("totalDiskSpace"), h.totalDiskSpaceInBytes()},
        {QStringLiteral("diskSpaceUsedByDatabase"), h.diskSpaceUsedByDatabaseInBytes()},
        {QStringLiteral("diskSpaceUsedByAttachments"), h.diskSpaceUsedByAttachmentsInBytes()},
        {QStringLiteral("totalRam"), h.totalRamInBytes()},
        {QStringLiteral("freeRam"), h.freeRamInBytes()},
        {QStringLiteral("ramUsedByCurrentProcess"), h.ramUsedByCurrentProcessInBytes()},
        {QStringLiteral("totalCpuUsage"), h.totalCpuUsageInPercents()},
        {QStringLiteral("cpuUsageByCurrentProcess"), h.cpuUsageByCurrentProcessInPercents()},
        {QStringLiteral("cpuUsageByMainThread"), h.cpuUsageByMainThreadInPercents()},
        {QStringLiteral("serverVersion"), health.korvelServerVersion()},
        {QStringLiteral("minProtocolVersion"), health.korvelServerMinProtocolVersion()},
        {QStringLiteral("maxProtocolVersion"), health.korvelServerMaxProtocolVersion()},
    };
}

Request* UsersToRoomsChartJsonRequestHandler::createRequest()
{
    // No checksum: always the full chart.
    return new UsersToRoomsChartRequest(Request::nextRequestId(), QByteArray());
}

JsonResponse UsersToRoomsChartJsonRequestHandler::toHttpJsonResponse(const Response& response)
{
    // The callback supplies a body with an empty list, so a client still finds the member it
    // expects, such as {"rooms": []}.
    return replyToResponse(response, [this] { return listOf(); });
}

QJsonObject UsersToRoomsChartJsonRequestHandler::listOf(const QJsonArray& entities) const
{
    // The outer braces are the object, the inner pair its single member.
    return {{m_listName, entities}};
}

// Without a server the answer is an empty list, not an error. Otherwise the array follows the
// order of the selected rooms, not that of the chart, whose last-modified values are not used.
QJsonObject GetRoomsJsonRequestHandler::reply(const UsersToRoomsChartResponse& chartResponse)
{
    KorvelServer* server = korvelServer();
    if (!server)
        return listOf();
    Engine* engine = server->engine();
    const QList<qint64> roomIds = chartResponse.chart().roomIdToLastModifiedPairs().keys();
    const RoomSet rooms = engine->roomEngine()->selectRoomsByRoomIds(FlatSet<qint64>(roomIds));
    // Fetched once for the user before the loop, which then only looks up each room's count; the
    // display name, in contrast, is worked out per room, from the requesting user's side.
    const UnreadTextMessagesSummary unread = engine->textMessageEngine()->unreadTextMessagesSummaryByUserId(userId());
    QJsonArray array;
    for (const Room& room : rooms.list())
        array.append(roomToJson(room, roomDisplayName(engine, room.roomId(), userId()),
                                unread.unreadCountByRoomId(room.roomId())));
    return listOf(array);
}

// Takes the same path as the rooms reply, but needs nothing about the requesting user beyond the
// chart: each selected user is converted on its own.
QJsonObject GetUsersJsonRequestHandler::reply(const UsersToRoomsChartResponse& chartResponse)
{
    KorvelServer* server = korvelServer();
    if (!server)
        return listOf();
    const QList<qint64> userIds = chartResponse.chart().userIdToLastModifiedPairs().keys();
    const UserSet users = server->engine()->userEngine()->selectUsersByUserIds(FlatSet<qint64>(userIds));
    QJsonArray array;
    for (const User& user : users.list())
        array.append(userToJson(user));
    return listOf(array);
}

} // namespace http_request_processor_impl

#include "moc_QueryJsonRequestHandlers.cpp"
