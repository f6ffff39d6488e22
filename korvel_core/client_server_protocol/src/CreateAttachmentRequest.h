#pragma once

// A client announces a file it is about to attach to a text message; the checksum and the bytes
// follow in the transfer messages. A text message id of -1 names the latest text message the
// requesting user has posted in the room; otherwise the room is not used. No value is checked
// here: request processing judges names, sizes and ids. The HTTP API builds one per uploaded file
// with request id 0. By index, all five required. The debug text names the text message before
// the room.

#include <client_server_protocol/src/MessageFields.h>

#include <QString>

namespace client_server_protocol
{
#define KORVEL_FIELDS_CreateAttachmentRequest(F) \
    F(qint64, roomId, 0, Plain)                  \
    F(qint64, textMessageId, 0, Plain)           \
    F(QString, fileName, {}, Plain)              \
    F(qint64, fileSize, 0, Plain)
KORVEL_REQUEST_CLASS(CreateAttachmentRequest)
}
