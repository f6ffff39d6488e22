#pragma once

// The answer to a UserPictureRequest: whether the user has a picture newer than the client's, and
// then the picture (impl/UserPictureSerializer.h). No error on the wire; never compressed. A status
// byte outside the table reads as StatusNotModified, so the client keeps what it has.

#include <client_server_protocol/src/NetworkMessageClass.h>
#include <client_server_protocol/src/Response.h>

#include <persistent_data_entities/UserPicture.h>

namespace client_server_protocol
{
class UserPictureResponse : public Response
{
public:
    enum class Status : signed char
    {
        // The user has no picture.
        StatusNotFound = 0,
        // The client's picture is current.
        StatusNotModified = 1,
        CreatedOrUpdated = 2,
    };

    // Unknown values log "Unexpected statusValue:" and give StatusNotModified.
    static Status castToStatus(signed char value);
    // Unknown values log "Unexpected status:" and print their number.
    static QString displayName(Status status);

    // StatusNotModified, user 0, the null picture.
    UserPictureResponse();
    UserPictureResponse(int requestId, Status status, qint64 userId, const UserPicture& userPicture);
    // The error stays in memory, it is never written.
    UserPictureResponse(int requestId, const ResponseError& error);

    Status status() const { return m_status; }
    qint64 userId() const { return m_userId; }
    const UserPicture& userPicture() const { return m_userPicture; }

    static UserPictureResponse fromArgs(const ArgList& args);
    ArgList toArgs() const override;
    QString toString() const override;

private:
    Status m_status = Status::StatusNotModified;
    qint64 m_userId = 0;
    UserPicture m_userPicture;
};

KORVEL_NETWORK_MESSAGE_CLASS(UserPictureResponse)
}
