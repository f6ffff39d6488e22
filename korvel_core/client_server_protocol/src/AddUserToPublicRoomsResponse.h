#pragma once

// The answer to an AddUserToPublicRoomsRequest: the ids of the rooms the user was added to, kept
// as given (order and repeats), after the request id and the error.

#include <client_server_protocol/src/MessageFields.h>

namespace client_server_protocol
{
#define KORVEL_FIELDS_AddUserToPublicRoomsResponse(F) \
    F(QList<qint64>, userAddedToRoomIds, {}, Plain)
KORVEL_RESPONSE_CLASS(AddUserToPublicRoomsResponse)
}
