/*
 * Carries a password change between its object form and a positional argument list: request id,
 * user id, current password, new password. The writer and the parser must keep the same order and
 * widths. A list with an unreadable entry is logged and becomes the default-built request.
 */
#include "SetUserPasswordRequest.h"

namespace client_server_protocol
{
SetUserPasswordRequest::SetUserPasswordRequest()
    : Request(NetworkMessageType::SetUserPasswordRequest)
{
}

SetUserPasswordRequest::SetUserPasswordRequest(int requestId, qint64 userId, const QString& currentPassword, const QString& newPassword)
    : Request(NetworkMessageType::SetUserPasswordRequest, requestId)
    , m_userId(userId)
    , m_currentPassword(currentPassword)
    , m_newPassword(newPassword)
{
}

SetUserPasswordRequest SetUserPasswordRequest::fromArgs(const ArgList& args)
{
    qint32 requestId = 0;
    qint64 userId = 0;
    QString currentPassword;
    QString newPassword;
    // Reading stops at the first entry that fails. The values land in locals, so a half-read list
    // never reaches a request object.
    if (!args.read(0, &requestId)
        || !args.read(1, &userId)
        || !args.read(2, &currentPassword)
        || !args.read(3, &newPassword)) {
        logWrongArgs(NetworkMessageType::SetUserPasswordRequest, args);
        return SetUserPasswordRequest();
    }
    return SetUserPasswordRequest(requestId, userId, currentPassword, newPassword);
}

ArgList SetUserPasswordRequest::toArgs() const
{
    ArgList args;
    args.append(qint32(requestId()));
    args.append(m_userId);
    args.append(m_currentPassword);
    args.append(m_newPassword);
    return args;
}

QString SetUserPasswordRequest::toString() const
{
    ToStringBuilder builder(KORVEL_SHORT_CLASS_NAME);
    builder.add("m_isNull", isNull());
    builder.add("m_userId", m_userId);
    // Only lengths enter the debug text; a nine-character password adds 9.
    builder.add("m_currentPassword.length()", m_currentPassword.length());
    builder.add("m_newPassword.length()", m_newPassword.length());
    return builder.toString();
}
}
