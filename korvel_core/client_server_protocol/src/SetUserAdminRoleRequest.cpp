/*
 * Transfers a user id and an administrator flag between a request object and a three-element
 * argument list. Both directions use the same order, and the debug text omits the request id.
 */
#include "SetUserAdminRoleRequest.h"

namespace client_server_protocol
{
SetUserAdminRoleRequest::SetUserAdminRoleRequest()
    : Request(NetworkMessageType::SetUserAdminRoleRequest)
{
}

SetUserAdminRoleRequest::SetUserAdminRoleRequest(int requestId, qint64 userId, bool isAdmin)
    : Request(NetworkMessageType::SetUserAdminRoleRequest, requestId)
    , m_userId(userId)
    , m_isAdmin(isAdmin)
{
}

SetUserAdminRoleRequest SetUserAdminRoleRequest::fromArgs(const ArgList& args)
{
    qint32 requestId = 0;
    qint64 userId = 0;
    bool isAdmin = false;
    // All three reads must succeed. The flag is not optional, so a list whose flag cannot be read
    // never turns into a request to take the role away; it is logged and replaced by the
    // default-constructed request.
    if (!args.read(0, &requestId) || !args.read(1, &userId) || !args.read(2, &isAdmin)) {
        logWrongArgs(NetworkMessageType::SetUserAdminRoleRequest, args);
        return SetUserAdminRoleRequest();
    }
    return SetUserAdminRoleRequest(requestId, userId, isAdmin);
}

ArgList SetUserAdminRoleRequest::toArgs() const
{
    ArgList args;
    args.append(qint32(requestId()));
    args.append(m_userId);
    args.append(m_isAdmin);
    return args;
}

QString SetUserAdminRoleRequest::toString() const
{
    ToStringBuilder builder(KORVEL_SHORT_CLASS_NAME);
    builder.add("m_isNull", isNull());
    builder.add("m_userId", m_userId);
    builder.add("m_isAdmin", m_isAdmin);
    return builder.toString();
}
}
