/*
 * Carries the users found by a search as the list [request id, user bytes]. The success
 * constructor clears the password hashes, and fromArgs builds its result through it, so sent and
 * received lists pass the same loop before toArgs or a handler sees them.
 */
#include "SearchUserResponse.h"

#include <client_server_protocol/src/MessagePattern.h>
#include <client_server_protocol/src/impl/UserSerializer.h>

#include <qtaux_core/prime/ToStringBuilder.h>

namespace client_server_protocol
{
SearchUserResponse::SearchUserResponse()
    : Response(NetworkMessageType::SearchUserResponse)
{
}

SearchUserResponse::SearchUserResponse(int requestId, const QList<User>& foundUsers)
    : Response(NetworkMessageType::SearchUserResponse, requestId, ResponseError())
    , m_foundUsers(foundUsers)
{
    // The non-const reference is needed to change the users in place. It works on this message's
    // own list, which detaches from the caller's first.
    for (User& user : m_foundUsers) {
        // Null users are skipped but stay in the list, so its size and order do not change.
        if (!user.isNull())
            user.setPasswordHash(QString());
    }
}

// No users are set, so toArgs writes an empty list and the reader sees a success without matches.
SearchUserResponse::SearchUserResponse(int requestId, const ResponseError& error)
    : Response(NetworkMessageType::SearchUserResponse, requestId, error)
{
}

SearchUserResponse SearchUserResponse::fromArgs(const ArgList& args)
{
    qint32 requestId = 0;
    QByteArray usersBytes;
    QList<User> users;
    if (!args.read(0, &requestId) || !args.read(1, &usersBytes)
        || !client_server_protocol_impl::UserSerializer::fromByteArray(usersBytes, &users)) {
        logWrongArgs(NetworkMessageType::SearchUserResponse, args);
        return SearchUserResponse();
    }
    return SearchUserResponse(requestId, users);
}

ArgList SearchUserResponse::toArgs() const
{
    ArgList args;
    args.append(qint32(requestId()));
    args.append(client_server_protocol_impl::UserSerializer::toByteArray(m_foundUsers));
    return args;
}

QString SearchUserResponse::toString() const
{
    ToStringBuilder builder(KORVEL_SHORT_CLASS_NAME, Response::toString());
    builder.add("m_foundUsers.size()", m_foundUsers.size());
    return builder.toString();
}
}
