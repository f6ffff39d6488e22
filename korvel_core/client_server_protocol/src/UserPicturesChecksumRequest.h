#pragma once

// Asks for the checksums over the user pictures.

#include <client_server_protocol/src/MessageFields.h>

namespace client_server_protocol
{
#define KORVEL_FIELDS_UserPicturesChecksumRequest(F)
KORVEL_REQUEST_CLASS(UserPicturesChecksumRequest)
}
