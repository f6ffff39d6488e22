#pragma once

// A user made a member of several public rooms at once; answered by AddUserToPublicRoomsResponse.
// The room ids are held sorted and once each, so they are written back that way.

#include <client_server_protocol/src/MessageFields.h>

#include <persistent_data_entities/FlatSet.h>

namespace client_server_protocol
{
#define KORVEL_FIELDS_AddUserToPublicRoomsRequest(F) \
    F(qint64, userId, 0, Plain)                      \
    F(FlatSet<qint64>, roomIds, {}, Ids)
KORVEL_REQUEST_CLASS(AddUserToPublicRoomsRequest)
}
