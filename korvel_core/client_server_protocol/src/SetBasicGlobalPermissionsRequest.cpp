/*
 * Carries a GlobalPermissions set as one byte array behind the request id. Parsing has two stages,
 * first the argument list and then the bytes of the set, and a failure in either ends in the null
 * request. The layout of the set itself belongs to GlobalPermissions, not to this class.
 */
#include "SetBasicGlobalPermissionsRequest.h"

namespace client_server_protocol
{
SetBasicGlobalPermissionsRequest::SetBasicGlobalPermissionsRequest()
    : Request(NetworkMessageType::SetBasicGlobalPermissionsRequest)
{
}

SetBasicGlobalPermissionsRequest::SetBasicGlobalPermissionsRequest(int requestId, const GlobalPermissions& basicGlobalPermissions)
    : Request(NetworkMessageType::SetBasicGlobalPermissionsRequest, requestId)
    , m_basicGlobalPermissions(basicGlobalPermissions)
{
}

SetBasicGlobalPermissionsRequest SetBasicGlobalPermissionsRequest::fromArgs(const ArgList& args)
{
    qint32 requestId = 0;
    QByteArray basicGlobalPermissionsBytes;
    if (!args.read(0, &requestId) || !args.read(1, &basicGlobalPermissionsBytes)) {
        logWrongArgs(NetworkMessageType::SetBasicGlobalPermissionsRequest, args);
        return SetBasicGlobalPermissionsRequest();
    }
    // Filled by fromByteArray and passed on only when that succeeds, so a set from a failed parse
    // never reaches a request. Each failing stage returns at once, which keeps it to one log call
    // for a wrong message.
    GlobalPermissions basicGlobalPermissions;
    if (!GlobalPermissions::fromByteArray(basicGlobalPermissionsBytes, &basicGlobalPermissions)) {
        logWrongArgs(NetworkMessageType::SetBasicGlobalPermissionsRequest, args);
        return SetBasicGlobalPermissionsRequest();
    }
    return SetBasicGlobalPermissionsRequest(requestId, basicGlobalPermissions);
}

ArgList SetBasicGlobalPermissionsRequest::toArgs() const
{
    ArgList args;
    args.append(qint32(requestId()));
    args.append(m_basicGlobalPermissions.toByteArray());
    return args;
}

QString SetBasicGlobalPermissionsRequest::toString() const
{
    ToStringBuilder builder(KORVEL_SHORT_CLASS_NAME);
    builder.add("m_isNull", isNull());
    builder.add("m_basicGlobalPermissions.toString()", m_basicGlobalPermissions.toString());
    return builder.toString();
}
}
