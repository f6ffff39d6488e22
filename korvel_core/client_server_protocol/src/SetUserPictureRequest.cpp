/*
 * Moves a picture change between its object form and four positional entries: request id, user id,
 * image bytes and the properties as a nested byte array. The parser and the writer must agree on
 * that order. An unreadable entry turns the whole list into the default-built request, after a log
 * line.
 */
#include "SetUserPictureRequest.h"

namespace client_server_protocol
{
SetUserPictureRequest::SetUserPictureRequest()
    : Request(NetworkMessageType::SetUserPictureRequest)
{
}

SetUserPictureRequest::SetUserPictureRequest(int requestId, qint64 userId, const QByteArray& userPictureData,
                                             const UserPictureProperties& userPictureProperties)
    : Request(NetworkMessageType::SetUserPictureRequest, requestId)
    , m_userId(userId)
    , m_userPictureData(userPictureData)
    , m_userPictureProperties(userPictureProperties)
{
}

SetUserPictureRequest SetUserPictureRequest::fromArgs(const ArgList& args)
{
    qint32 requestId = 0;
    qint64 userId = 0;
    QByteArray userPictureData;
    QByteArray propertiesBytes;
    if (!args.read(0, &requestId) || !args.read(1, &userId) || !args.read(2, &userPictureData)
        || !args.read(3, &propertiesBytes)) {
        logWrongArgs(NetworkMessageType::SetUserPictureRequest, args);
        return SetUserPictureRequest();
    }
    // The check above covers only the presence of a byte array at position 3. Its content is
    // decoded here, past the wrong-arguments branch, so it cannot make the list count as wrong.
    return SetUserPictureRequest(requestId, userId, userPictureData, UserPictureProperties::fromByteArray(propertiesBytes));
}

ArgList SetUserPictureRequest::toArgs() const
{
    ArgList args;
    args.append(qint32(requestId()));
    args.append(m_userId);
    args.append(m_userPictureData);
    args.append(m_userPictureProperties.toByteArray());
    return args;
}

QString SetUserPictureRequest::toString() const
{
    ToStringBuilder builder(KORVEL_SHORT_CLASS_NAME);
    builder.add("m_isNull", isNull());
    builder.add("m_userId", m_userId);
    // The size stands in for the image, which keeps binary data out of the text.
    builder.add("m_userPictureData.size()", m_userPictureData.size());
    builder.add("m_userPictureProperties.toString()", m_userPictureProperties.toString());
    return builder.toString();
}
}
