#pragma once

// The answer to a UsersToRoomsChartRequest: the requester's users-to-rooms chart, or the null chart
// when the checksum the client sent still matches ("your chart is current"). No error on the wire.
//
// The null chart travels as empty bytes and reads back null, so a client can tell "unchanged" from
// a chart that shows nothing (target 0 with empty parts), which travels as such and reads back
// non-null.

#include <client_server_protocol/src/NetworkMessageClass.h>
#include <client_server_protocol/src/Response.h>

#include <persistent_data_entities/UsersToRoomsChart.h>

namespace client_server_protocol
{
class UsersToRoomsChartResponse : public Response
{
public:
    UsersToRoomsChartResponse();
    UsersToRoomsChartResponse(int requestId, const UsersToRoomsChart& chart);
    // The error stays in memory, it is never written.
    UsersToRoomsChartResponse(int requestId, const ResponseError& error);

    const UsersToRoomsChart& chart() const { return m_chart; }

    static UsersToRoomsChartResponse fromArgs(const ArgList& args);
    ArgList toArgs() const override;
    QString toString() const override;

private:
    UsersToRoomsChart m_chart;
};

KORVEL_NETWORK_MESSAGE_CLASS(UsersToRoomsChartResponse)
}
