#pragma once

// Asks for one user's picture unless the copy the client holds, known by its last-modified time, is
// current.

#include <client_server_protocol/src/MessageShapes.h>

namespace client_server_protocol
{
class UserPictureRequest : public Request
{
public:
    UserPictureRequest() : Request(NetworkMessageType::UserPictureRequest) {}
    UserPictureRequest(int requestId, qint64 userId, qint64 userPictureLastModifiedUtcMillis)
        : Request(NetworkMessageType::UserPictureRequest, requestId)
        , m_userId(userId)
        , m_userPictureLastModifiedUtcMillis(userPictureLastModifiedUtcMillis)
    {
    }

    qint64 userId() const { return m_userId; }
    qint64 userPictureLastModifiedUtcMillis() const { return m_userPictureLastModifiedUtcMillis; }

    static UserPictureRequest fromArgs(const ArgList& args);
    ArgList toArgs() const override;
    QString toString() const override;

private:
    qint64 m_userId = 0;
    qint64 m_userPictureLastModifiedUtcMillis = 0;
};

KORVEL_NETWORK_MESSAGE_CLASS(UserPictureRequest)
}
