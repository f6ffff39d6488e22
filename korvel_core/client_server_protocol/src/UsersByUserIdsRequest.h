#pragma once

// Asks for the users with the given ids.

#include <client_server_protocol/src/IdSetRequest.h>

namespace client_server_protocol
{
class UsersByUserIdsRequest : public IdSetRequest<UsersByUserIdsRequest, NetworkMessageType::UsersByUserIdsRequest, "m_userIds">
{
public:
    using IdSetRequest::IdSetRequest;
};

KORVEL_NETWORK_MESSAGE_CLASS(UsersByUserIdsRequest)
}
