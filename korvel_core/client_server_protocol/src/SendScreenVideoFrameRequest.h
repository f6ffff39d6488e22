#pragma once

// One encoded screen frame of the user who shares a screen in a room, forwarded as
// ScreenVideoFrameEvent. The frame bytes are opaque and shared, never copied or printed; the
// envelope writer never compresses them.

#include <client_server_protocol/src/MessageFields.h>
#include <client_server_protocol/src/MessageFields.h>

namespace client_server_protocol
{
#define KORVEL_FIELDS_SendScreenVideoFrameRequest(F) \
    F(qint64, roomId, -1, Plain)                     \
    F(QByteArray, screenVideoFrameData, {}, Length)
KORVEL_REQUEST_CLASS(SendScreenVideoFrameRequest)

#define KORVEL_FIELDS_SendScreenVideoFrameResponse(F)
KORVEL_RESPONSE_CLASS(SendScreenVideoFrameResponse)
}
