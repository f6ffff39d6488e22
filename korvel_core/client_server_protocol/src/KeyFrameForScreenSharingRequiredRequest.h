#pragma once

// A viewer asks the publisher of a shared screen for a key frame; the publisher's connections get
// KeyFrameForScreenSharingRequiredEvent.

#include <client_server_protocol/src/MessageFields.h>

namespace client_server_protocol
{
#define KORVEL_FIELDS_KeyFrameForScreenSharingRequiredRequest(F) \
    F(qint64, roomId, -1, Plain)                                 \
    F(qint64, screenPublisherUserId, -1, Plain)
KORVEL_REQUEST_CLASS(KeyFrameForScreenSharingRequiredRequest)

#define KORVEL_FIELDS_KeyFrameForScreenSharingRequiredResponse(F)
KORVEL_RESPONSE_CLASS(KeyFrameForScreenSharingRequiredResponse)
}
