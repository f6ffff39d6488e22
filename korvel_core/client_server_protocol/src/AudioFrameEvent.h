#pragma once

// Server to clients inside UDP datagrams: a sender's audio frame as received, with the sender's
// audio channel as the relay keeps it. Never compressed; the debug text gives the frame's size only.

#include <client_server_protocol/src/MessageFields.h>

namespace client_server_protocol
{
#define KORVEL_FIELDS_AudioFrameEvent(F)          \
    F(qint64, senderUserId, 0, Plain)             \
    F(qint32, audioChannelId, 0, Plain)           \
    F(QByteArray, serializedAudioFrame, {}, Size)
KORVEL_EVENT_CLASS(AudioFrameEvent)
}
