/*
 * Carries the personal GlobalPermissions set of one user, with the user id between the request id
 * and the bytes of the set. It differs from the basic set's request by that id, which moves the
 * bytes from position 1 to position 2. Parsing unpacks the list, then the set, and builds the
 * request only after both worked.
 */
#include "SetPersonalGlobalPermissionsRequest.h"

namespace client_server_protocol
{
SetPersonalGlobalPermissionsRequest::SetPersonalGlobalPermissionsRequest()
    : Request(NetworkMessageType::SetPersonalGlobalPermissionsRequest)
{
}

SetPersonalGlobalPermissionsRequest::SetPersonalGlobalPermissionsRequest(int requestId, qint64 userId, const GlobalPermissions& personalGlobalPermissions)
    : Request(NetworkMessageType::SetPersonalGlobalPermissionsRequest, requestId)
    , m_userId(userId)
    , m_personalGlobalPermissions(personalGlobalPermissions)
{
}

// Checks the form of the arguments only: whether the user id names an existing user is not looked
// at here, so a request that is not null can still carry an id such as 0.
SetPersonalGlobalPermissionsRequest SetPersonalGlobalPermissionsRequest::fromArgs(const ArgList& args)
{
    qint32 requestId = 0;
    qint64 userId = 0;
    QByteArray personalGlobalPermissionsBytes;
    if (!args.read(0, &requestId) || !args.read(1, &userId) || !args.read(2, &personalGlobalPermissionsBytes)) {
        logWrongArgs(NetworkMessageType::SetPersonalGlobalPermissionsRequest, args);
        return SetPersonalGlobalPermissionsRequest();
    }
    GlobalPermissions personalGlobalPermissions;
    if (!GlobalPermissions::fromByteArray(personalGlobalPermissionsBytes, &personalGlobalPermissions)) {
        logWrongArgs(NetworkMessageType::SetPersonalGlobalPermissionsRequest, args);
        return SetPersonalGlobalPermissionsRequest();
    }
    return SetPersonalGlobalPermissionsRequest(requestId, userId, personalGlobalPermissions);
}

ArgList SetPersonalGlobalPermissionsRequest::toArgs() const
{
    ArgList args;
    args.append(qint32(requestId()));
    args.append(m_userId);
    args.append(m_personalGlobalPermissions.toByteArray());
    return args;
}

QString SetPersonalGlobalPermissionsRequest::toString() const
{
    ToStringBuilder builder(KORVEL_SHORT_CLASS_NAME);
    builder.add("m_isNull", isNull());
    builder.add("m_userId", m_userId);
    builder.add("m_personalGlobalPermissions.toString()", m_personalGlobalPermissions.toString());
    return builder.toString();
}
}
