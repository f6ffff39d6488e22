#pragma once

// The answer to a UsersToRoomsChartRequest: the requester's users-to-rooms chart, or the null chart
// when the checksum the client sent still matches ("your chart is current"). No error on the wire.
//
// The null chart travels as empty bytes and reads back null, so a client can tell "unchanged" from
// a chart that shows nothing (target 0 with empty parts), which travels as such and reads back
// non-null.

#include <client_server_protocol/src/ExtraFieldCodecs.h>
#include <client_server_protocol/src/impl/NetworkMessageUtil.h>

#include <persistent_data_entities/UsersToRoomsChart.h>

namespace client_server_protocol
{
#define KORVEL_FIELDS_UsersToRoomsChartResponse(F) \
    F(UsersToRoomsChart, chart, {}, ByText<NullAsEmpty<Serialized<client_server_protocol_impl::NetworkMessageUtil>>>)
KORVEL_RESULT_RESPONSE_CLASS(UsersToRoomsChartResponse)
}
