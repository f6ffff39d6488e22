/*
 * Moves a user's profile fields between their object form and three positional entries: request
 * id, user id and the record as a nested byte array. The outer list and the inner record are
 * decoded in two steps, and only a failure in the outer one is logged here and gives the
 * default-built request.
 */
#include "SetUserProfileFieldsRequest.h"

namespace client_server_protocol
{
SetUserProfileFieldsRequest::SetUserProfileFieldsRequest()
    : Request(NetworkMessageType::SetUserProfileFieldsRequest)
{
}

SetUserProfileFieldsRequest::SetUserProfileFieldsRequest(int requestId, qint64 userId, const UserProperties& userProfileFields)
    : Request(NetworkMessageType::SetUserProfileFieldsRequest, requestId)
    , m_userId(userId)
    , m_userProfileFields(userProfileFields)
{
}

SetUserProfileFieldsRequest SetUserProfileFieldsRequest::fromArgs(const ArgList& args)
{
    qint32 requestId = 0;
    qint64 userId = 0;
    QByteArray userProfileFieldsBytes;
    if (!args.read(0, &requestId) || !args.read(1, &userId) || !args.read(2, &userProfileFieldsBytes)) {
        logWrongArgs(NetworkMessageType::SetUserProfileFieldsRequest, args);
        return SetUserProfileFieldsRequest();
    }
    // Reached once all three entries have read. The record's own parser deals with the bytes, and
    // its outcome does not change the request id or user id.
    return SetUserProfileFieldsRequest(requestId, userId, UserProperties::fromByteArray(userProfileFieldsBytes));
}

ArgList SetUserProfileFieldsRequest::toArgs() const
{
    ArgList args;
    args.append(qint32(requestId()));
    args.append(m_userId);
    args.append(m_userProfileFields.toByteArray());
    return args;
}

QString SetUserProfileFieldsRequest::toString() const
{
    ToStringBuilder builder(KORVEL_SHORT_CLASS_NAME);
    builder.add("m_isNull", isNull());
    builder.add("m_userId", m_userId);
    builder.add("m_userProfileFields.toString()", m_userProfileFields.toString());
    return builder.toString();
}
}
