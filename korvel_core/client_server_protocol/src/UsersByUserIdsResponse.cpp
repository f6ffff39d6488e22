/*
 * Carries a set of users as a request id and one byte array made by UserSerializer. toArgs writes
 * the set as a list, and fromArgs decodes a list and turns it back into a set. A missing element
 * or undecodable users give a logged refusal and the null response.
 */
#include "UsersByUserIdsResponse.h"

#include <client_server_protocol/src/MessagePattern.h>
#include <client_server_protocol/src/impl/UserSerializer.h>

#include <qtaux_core/prime/ToStringBuilder.h>

namespace client_server_protocol
{
UsersByUserIdsResponse::UsersByUserIdsResponse()
    : Response(NetworkMessageType::UsersByUserIdsResponse)
{
}

UsersByUserIdsResponse::UsersByUserIdsResponse(int requestId, const UserSet& users)
    : Response(NetworkMessageType::UsersByUserIdsResponse, requestId, ResponseError())
    , m_users(users)
{
    // fromArgs also builds its result through this constructor, so the single call covers both the
    // sending and the receiving side. A new way of filling m_users would have to blank the hashes
    // itself.
    m_users.removePasswordHashes();
}

UsersByUserIdsResponse::UsersByUserIdsResponse(int requestId, const ResponseError& error)
    : Response(NetworkMessageType::UsersByUserIdsResponse, requestId, error)
{
}

UsersByUserIdsResponse UsersByUserIdsResponse::fromArgs(const ArgList& args)
{
    qint32 requestId = 0;
    QByteArray usersBytes;
    QList<User> users;
    // The order of the tests matters: usersBytes is decoded only after it has been read.
    if (!args.read(0, &requestId) || !args.read(1, &usersBytes)
        || !client_server_protocol_impl::UserSerializer::fromByteArray(usersBytes, &users)) {
        logWrongArgs(NetworkMessageType::UsersByUserIdsResponse, args);
        return UsersByUserIdsResponse();
    }
    return UsersByUserIdsResponse(requestId, UserSet(users));
}

ArgList UsersByUserIdsResponse::toArgs() const
{
    ArgList args;
    args.append(qint32(requestId()));
    args.append(client_server_protocol_impl::UserSerializer::toByteArray(m_users.list()));
    return args;
}

QString UsersByUserIdsResponse::toString() const
{
    ToStringBuilder builder(KORVEL_SHORT_CLASS_NAME, Response::toString());
    builder.add("m_users.toString()", m_users.toString());
    return builder.toString();
}
}
