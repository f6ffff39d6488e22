#pragma once

// The answer to a UserPicturesChecksumRequest: the checksum over the pictures of the users who share
// a room with the requester and, optionally, over all pictures. No error on the wire.

#include <client_server_protocol/src/NetworkMessageClass.h>
#include <client_server_protocol/src/Response.h>

namespace client_server_protocol
{
class UserPicturesChecksumResponse : public Response
{
public:
    UserPicturesChecksumResponse();
    UserPicturesChecksumResponse(int requestId, const QByteArray& byMutualRoomsUserPicturesChecksum,
                                 const QByteArray& allUserPicturesChecksum);
    // The error stays in memory, it is never written.
    UserPicturesChecksumResponse(int requestId, const ResponseError& error);

    const QByteArray& byMutualRoomsUserPicturesChecksum() const { return m_byMutualRoomsUserPicturesChecksum; }
    const QByteArray& allUserPicturesChecksum() const { return m_allUserPicturesChecksum; }

    // The second checksum is read when the list goes on, and is empty otherwise.
    static UserPicturesChecksumResponse fromArgs(const ArgList& args);
    ArgList toArgs() const override;
    QString toString() const override;

private:
    QByteArray m_byMutualRoomsUserPicturesChecksum;
    QByteArray m_allUserPicturesChecksum;
};

KORVEL_NETWORK_MESSAGE_CLASS(UserPicturesChecksumResponse)
}
