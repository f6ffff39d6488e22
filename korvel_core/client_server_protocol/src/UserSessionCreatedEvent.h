#pragma once

// Server to the user's connections: a new session of the user, named by its id hash.

#include <persistent_data_entities/UserSessionInfo.h>
#include <client_server_protocol/src/MessageFields.h>
#include <client_server_protocol/src/impl/UserSessionInfoSerializer.h>

namespace client_server_protocol
{
#define KORVEL_FIELDS_UserSessionCreatedEvent(F)                                                                \
    F(UserSessionInfo, userSessionInfo, {}, Serialized<client_server_protocol_impl::UserSessionInfoSerializer>)
KORVEL_EVENT_CLASS(UserSessionCreatedEvent)
}
