#pragma once

// Asks for one user's picture unless the copy the client holds, known by its last-modified time, is
// current.

#include <client_server_protocol/src/MessageFields.h>

namespace client_server_protocol
{
#define KORVEL_FIELDS_UserPictureRequest(F) \
    F(qint64, userId, 0, Plain)             \
    F(qint64, userPictureLastModifiedUtcMillis, 0, Plain)
KORVEL_REQUEST_CLASS(UserPictureRequest)
}
