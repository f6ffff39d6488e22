/*
 * Answers a picture request with a status, the user id and the picture, and converts the status
 * between its wire byte, its enumerator and its debug name. All four arguments are written and
 * required whatever the status, so even StatusNotFound needs picture bytes that decode. A
 * malformed list gives the null response, whereas an unknown status byte alone does not.
 */
#include "UserPictureResponse.h"

#include <client_server_protocol/src/MessagePattern.h>
#include <client_server_protocol/src/impl/UserPictureSerializer.h>

#include <qtaux_core/prime/ToStringBuilder.h>

#include <QDebug>

namespace client_server_protocol
{
UserPictureResponse::Status UserPictureResponse::castToStatus(signed char value)
{
    switch (value) {
    case 0:
        return Status::StatusNotFound;
    case 1:
        return Status::StatusNotModified;
    case 2:
        return Status::CreatedOrUpdated;
    }
    // A byte such as 3 is logged and then read as StatusNotModified, while the rest of the message
    // stays valid.
    qCritical() << "Unexpected statusValue:" << int(value);
    return Status::StatusNotModified;
}

QString UserPictureResponse::displayName(Status status)
{
    switch (status) {
    case Status::StatusNotFound:
        return QStringLiteral("StatusNotFound");
    case Status::StatusNotModified:
        return QStringLiteral("StatusNotModified");
    case Status::CreatedOrUpdated:
        return QStringLiteral("CreatedOrUpdated");
    }
    qCritical() << "Unexpected status:" << int(status);
    return QString::number(int(status));
}

UserPictureResponse::UserPictureResponse()
    : Response(NetworkMessageType::UserPictureResponse)
{
}

UserPictureResponse::UserPictureResponse(int requestId, Status status, qint64 userId, const UserPicture& userPicture)
    : Response(NetworkMessageType::UserPictureResponse, requestId, ResponseError())
    , m_status(status)
    , m_userId(userId)
    , m_userPicture(userPicture)
{
}

// Status, user and picture keep their defaults. As toArgs() leaves the error out, the receiver
// sees StatusNotModified for user 0.
UserPictureResponse::UserPictureResponse(int requestId, const ResponseError& error)
    : Response(NetworkMessageType::UserPictureResponse, requestId, error)
{
}

UserPictureResponse UserPictureResponse::fromArgs(const ArgList& args)
{
    qint32 requestId = 0;
    qint8 statusValue = 0;
    qint64 userId = 0;
    QByteArray pictureBytes;
    UserPicture userPicture;
    // The order matters: the decoder comes last because it works on the bytes that the read before
    // it filled in. The status is converted after the whole chain has passed, so a malformed list
    // logs no status message as well.
    if (!args.read(0, &requestId) || !args.read(1, &statusValue) || !args.read(2, &userId)
        || !args.read(3, &pictureBytes)
        || !client_server_protocol_impl::UserPictureSerializer::fromByteArray(pictureBytes, &userPicture)) {
        logWrongArgs(NetworkMessageType::UserPictureResponse, args);
        return UserPictureResponse();
    }
    return UserPictureResponse(requestId, castToStatus(statusValue), userId, userPicture);
}

ArgList UserPictureResponse::toArgs() const
{
    ArgList args;
    args.append(qint32(requestId()));
    args.append(qint8(m_status));
    args.append(m_userId);
    args.append(client_server_protocol_impl::UserPictureSerializer::toByteArray(m_userPicture));
    return args;
}

QString UserPictureResponse::toString() const
{
    ToStringBuilder builder(KORVEL_SHORT_CLASS_NAME, Response::toString());
    builder.add("displayName(m_status)", displayName(m_status));
    builder.add("m_userId", m_userId);
    builder.add("m_userPicture.toString()", m_userPicture.toString());
    return builder.toString();
}
}
