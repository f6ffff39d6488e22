#pragma once

// Sets when a meeting begins and how long it lasts. The time must be the 16-byte form of a
// DateTimeDuration: empty bytes or another length make the null message, so a meeting time cannot
// be cleared through this request. No null flag in the debug text, so the null message lists its
// defaults too.

#include <client_server_protocol/src/ExtraFieldCodecs.h>

#include <persistent_data_entities/DateTimeDuration.h>

namespace client_server_protocol
{
#define KORVEL_FIELDS_SetMeetingDateTimeDurationRequest(F) \
    F(qint64, textMessageId, -1, Plain)                    \
    F(DateTimeDuration, meetingDateTimeDuration, {}, ByDebugText<NonNullRecord>)
KORVEL_REQUEST_CLASS(SetMeetingDateTimeDurationRequest)

#define KORVEL_FIELDS_SetMeetingDateTimeDurationResponse(F)
KORVEL_RESPONSE_CLASS(SetMeetingDateTimeDurationResponse)
}
