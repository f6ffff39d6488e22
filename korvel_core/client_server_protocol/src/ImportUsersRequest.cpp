/*
 * Carries a whole batch of users inside one byte-array element that follows the request id. The
 * shared helpers usersToArgs and usersFromArgs pack and unpack that element, so the layout of a
 * single user is not known here.
 */
#include "ImportUsersRequest.h"

namespace client_server_protocol
{
ImportUsersRequest::ImportUsersRequest()
    : Request(NetworkMessageType::ImportUsersRequest)
{
}

ImportUsersRequest::ImportUsersRequest(int requestId, const QList<UserToImport>& usersToImport)
    : Request(NetworkMessageType::ImportUsersRequest, requestId)
    , m_usersToImport(usersToImport)
{
}

ImportUsersRequest ImportUsersRequest::fromArgs(const ArgList& args)
{
    qint32 requestId = 0;
    QByteArray usersBytes;
    QList<UserToImport> usersToImport;
    // The order matters: usersFromArgs needs the bytes that the read before it fills in. If it
    // fails, any entries already decoded are discarded with the local list, so no partial batch is
    // returned.
    if (!args.read(0, &requestId) || !args.read(1, &usersBytes) || !usersFromArgs(usersBytes, &usersToImport)) {
        logWrongArgs(NetworkMessageType::ImportUsersRequest, args);
        return ImportUsersRequest();
    }
    return ImportUsersRequest(requestId, usersToImport);
}

ArgList ImportUsersRequest::toArgs() const
{
    ArgList args;
    args.append(qint32(requestId()));
    args.append(usersToArgs(m_usersToImport));
    return args;
}

QString ImportUsersRequest::toString() const
{
    ToStringBuilder builder(KORVEL_SHORT_CLASS_NAME);
    builder.add("m_isNull", isNull());
    builder.add("m_usersToImport.size()", m_usersToImport.size());
    return builder.toString();
}
}
