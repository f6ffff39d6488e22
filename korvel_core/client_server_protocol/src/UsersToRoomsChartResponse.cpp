/*
 * Carries a chart, or the news that it is unchanged, as a request id and one byte array. toArgs
 * and fromArgs share a convention in which empty bytes stand for the null chart, and other bytes
 * go through NetworkMessageUtil. A failed read or an undecodable chart is logged and gives the
 * null response, which differs from a valid response holding a null chart.
 */
#include "UsersToRoomsChartResponse.h"

#include <client_server_protocol/src/MessagePattern.h>
#include <client_server_protocol/src/impl/NetworkMessageUtil.h>

#include <qtaux_core/prime/ToStringBuilder.h>

namespace client_server_protocol
{
UsersToRoomsChartResponse::UsersToRoomsChartResponse()
    : Response(NetworkMessageType::UsersToRoomsChartResponse)
{
}

UsersToRoomsChartResponse::UsersToRoomsChartResponse(int requestId, const UsersToRoomsChart& chart)
    : Response(NetworkMessageType::UsersToRoomsChartResponse, requestId, ResponseError())
    , m_chart(chart)
{
}

UsersToRoomsChartResponse::UsersToRoomsChartResponse(int requestId, const ResponseError& error)
    : Response(NetworkMessageType::UsersToRoomsChartResponse, requestId, error)
{
}

UsersToRoomsChartResponse UsersToRoomsChartResponse::fromArgs(const ArgList& args)
{
    qint32 requestId = 0;
    QByteArray chartBytes;
    UsersToRoomsChart chart;
    // Empty bytes skip the decoder and leave chart as default-constructed, so they are accepted,
    // while non-empty bytes must decode or the whole response is refused.
    if (!args.read(0, &requestId) || !args.read(1, &chartBytes)
        || (!chartBytes.isEmpty() && !client_server_protocol_impl::NetworkMessageUtil::fromByteArray(chartBytes, &chart))) {
        logWrongArgs(NetworkMessageType::UsersToRoomsChartResponse, args);
        return UsersToRoomsChartResponse();
    }
    return UsersToRoomsChartResponse(requestId, chart);
}

ArgList UsersToRoomsChartResponse::toArgs() const
{
    ArgList args;
    args.append(qint32(requestId()));
    // This test is the counterpart of the isEmpty test in fromArgs; changing one without the other
    // would break the null chart's round trip.
    args.append(m_chart.isNull() ? QByteArray() : client_server_protocol_impl::NetworkMessageUtil::toByteArray(m_chart));
    return args;
}

QString UsersToRoomsChartResponse::toString() const
{
    ToStringBuilder builder(KORVEL_SHORT_CLASS_NAME, Response::toString());
    builder.add("m_chart.toString()", m_chart.toString());
    return builder.toString();
}
}
