#pragma once

// A client declares in which rooms its session listens, talks, watches video and streams its
// camera; the server narrows that to the user's permissions and keeps it in the session.

#include <client_server_protocol/src/MessageFields.h>

namespace client_server_protocol
{
#define KORVEL_FIELDS_SetUserIntercomSummaryRequest(F) \
    F(FlatSet<qint64>, listenInRoomIds, {}, Ids)       \
    F(FlatSet<qint64>, talkToRoomIds, {}, Ids)         \
    F(FlatSet<qint64>, watchVideoInRoomIds, {}, Ids)   \
    F(FlatSet<qint64>, streamVideoToRoomIds, {}, Ids)
KORVEL_REQUEST_CLASS(SetUserIntercomSummaryRequest)

#define KORVEL_FIELDS_SetUserIntercomSummaryResponse(F)
KORVEL_RESPONSE_CLASS(SetUserIntercomSummaryResponse)
}
