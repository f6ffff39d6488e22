#pragma once

// Client to server, relayed to the room's connections except the sender's: the user starts or stops
// typing, a new message (edited id -1) or an edit of one. The edited id is the catalogue's one
// optional field: written only when it is not -1, read only when the list has a fourth element.

#include <client_server_protocol/src/MessageFields.h>

namespace client_server_protocol
{
#define KORVEL_FIELDS_TypingStateBroadcast(F)                  \
    F(qint64, userId, 0, Plain)                                \
    F(qint64, roomId, 0, Plain)                                \
    F(bool, isTyping, false, Plain)                            \
    F(qint64, editingTextMessageId, -1, TailUnless<-1>)
KORVEL_EVENT_CLASS(TypingStateBroadcast)
}
