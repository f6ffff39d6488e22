#pragma once

// The answer to a UserPicturesChecksumRequest: the checksum over the pictures of the users who share
// a room with the requester and, optionally, over all pictures (read when the list goes on, and
// empty otherwise; always written). No error on the wire.

#include <client_server_protocol/src/ExtraFieldCodecs.h>

namespace client_server_protocol
{
#define KORVEL_FIELDS_UserPicturesChecksumResponse(F)         \
    F(QByteArray, byMutualRoomsUserPicturesChecksum, {}, Hex) \
    F(QByteArray, allUserPicturesChecksum, {}, OptionalTail<Hex>)
KORVEL_RESULT_RESPONSE_CLASS(UserPicturesChecksumResponse)
}
