/*
 * Carries one user id and a set of room ids. The set travels as a plain list: toArgs flattens it
 * with values(), and fromArgs reads a QList and rebuilds the set, so a parsed request has the
 * set's order whatever the sender wrote.
 */
#include "AddUserToPublicRoomsRequest.h"

namespace client_server_protocol
{
AddUserToPublicRoomsRequest::AddUserToPublicRoomsRequest()
    : Request(NetworkMessageType::AddUserToPublicRoomsRequest)
{
}

AddUserToPublicRoomsRequest::AddUserToPublicRoomsRequest(int requestId, qint64 userId, const FlatSet<qint64>& roomIds)
    : Request(NetworkMessageType::AddUserToPublicRoomsRequest, requestId)
    , m_userId(userId)
    , m_roomIds(roomIds)
{
}

AddUserToPublicRoomsRequest AddUserToPublicRoomsRequest::fromArgs(const ArgList& args)
{
    qint32 requestId = 0;
    qint64 userId = 0;
    QList<qint64> roomIdsList;
    if (!args.read(0, &requestId) || !args.read(1, &userId) || !args.read(2, &roomIdsList)) {
        logWrongArgs(NetworkMessageType::AddUserToPublicRoomsRequest, args);
        return AddUserToPublicRoomsRequest();
    }
    // The sender's list may be unsorted or hold repeats; building the set settles both, so 7, 3, 7
    // is kept as 3, 7 and toArgs writes two ids.
    return AddUserToPublicRoomsRequest(requestId, userId, FlatSet<qint64>(roomIdsList));
}

ArgList AddUserToPublicRoomsRequest::toArgs() const
{
    ArgList args;
    args.append(qint32(requestId()));
    args.append(m_userId);
    args.append(m_roomIds.values());
    return args;
}

QString AddUserToPublicRoomsRequest::toString() const
{
    ToStringBuilder builder(KORVEL_SHORT_CLASS_NAME);
    builder.add("m_isNull", isNull());
    builder.add("m_userId", m_userId);
    builder.appendInt64List("m_roomIds", m_roomIds.values());
    return builder.toString();
}
}
