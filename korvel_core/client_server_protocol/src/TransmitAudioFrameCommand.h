#pragma once

// Client to server inside a UDP datagram: one encoded audio frame, opaque here and never
// compressed. The debug text gives the frame's size only.

#include <client_server_protocol/src/MessageFields.h>

namespace client_server_protocol
{
#define KORVEL_FIELDS_TransmitAudioFrameCommand(F) \
    F(QByteArray, serializedAudioFrame, {}, Size)
KORVEL_EVENT_CLASS(TransmitAudioFrameCommand)
}
