#pragma once

// The answer to a SearchUserRequest: the users found, in rank order, in the client-bound user form
// (impl/UserSerializer.h). No error on the wire.

#include <client_server_protocol/src/NetworkMessageClass.h>
#include <client_server_protocol/src/Response.h>

#include <persistent_data_entities/User.h>

namespace client_server_protocol
{
class SearchUserResponse : public Response
{
public:
    SearchUserResponse();
    // Every user's password hash is blanked here, so that no handler or copy carries one.
    SearchUserResponse(int requestId, const QList<User>& foundUsers);
    // The error stays in memory, it is never written.
    SearchUserResponse(int requestId, const ResponseError& error);

    const QList<User>& foundUsers() const { return m_foundUsers; }

    static SearchUserResponse fromArgs(const ArgList& args);
    ArgList toArgs() const override;
    QString toString() const override;

private:
    QList<User> m_foundUsers;
};

KORVEL_NETWORK_MESSAGE_CLASS(SearchUserResponse)
}
