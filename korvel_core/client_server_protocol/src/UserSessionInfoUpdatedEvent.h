#pragma once

// Server to the user's connections: a session of the user changed, named by its id hash.

#include <persistent_data_entities/UserSessionInfo.h>
#include <client_server_protocol/src/MessageFields.h>
#include <client_server_protocol/src/impl/UserSessionInfoSerializer.h>

namespace client_server_protocol
{
#define KORVEL_FIELDS_UserSessionInfoUpdatedEvent(F)                                                            \
    F(UserSessionInfo, userSessionInfo, {}, Serialized<client_server_protocol_impl::UserSessionInfoSerializer>)
KORVEL_EVENT_CLASS(UserSessionInfoUpdatedEvent)
}
