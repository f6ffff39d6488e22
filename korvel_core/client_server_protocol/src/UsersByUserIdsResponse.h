#pragma once

// The answer to a UsersByUserIdsRequest: the users that exist among the ids asked for, ascending by
// id, in the client-bound user form (impl/UserSerializer.h). No error on the wire.

#include <client_server_protocol/src/NetworkMessageClass.h>
#include <client_server_protocol/src/Response.h>

#include <persistent_data_entities/UserSet.h>

namespace client_server_protocol
{
class UsersByUserIdsResponse : public Response
{
public:
    UsersByUserIdsResponse();
    // Every user's password hash is blanked here, so that no handler or copy carries one.
    UsersByUserIdsResponse(int requestId, const UserSet& users);
    // The error stays in memory, it is never written.
    UsersByUserIdsResponse(int requestId, const ResponseError& error);

    const UserSet& users() const { return m_users; }

    static UsersByUserIdsResponse fromArgs(const ArgList& args);
    ArgList toArgs() const override;
    QString toString() const override;

private:
    UserSet m_users;
};

KORVEL_NETWORK_MESSAGE_CLASS(UsersByUserIdsResponse)
}
