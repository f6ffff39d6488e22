/*
 * Carries two picture checksums after the request id, the second of them optional for the reader.
 * The writer sends both in every case, so a list written here has three elements, but one of two
 * elements is accepted too. The error is kept in memory and not written.
 */
#include "UserPicturesChecksumResponse.h"

#include <client_server_protocol/src/MessagePattern.h>

#include <qtaux_core/prime/ToStringBuilder.h>

namespace client_server_protocol
{
UserPicturesChecksumResponse::UserPicturesChecksumResponse()
    : Response(NetworkMessageType::UserPicturesChecksumResponse)
{
}

UserPicturesChecksumResponse::UserPicturesChecksumResponse(int requestId,
                                                           const QByteArray& byMutualRoomsUserPicturesChecksum,
                                                           const QByteArray& allUserPicturesChecksum)
    : Response(NetworkMessageType::UserPicturesChecksumResponse, requestId, ResponseError())
    , m_byMutualRoomsUserPicturesChecksum(byMutualRoomsUserPicturesChecksum)
    , m_allUserPicturesChecksum(allUserPicturesChecksum)
{
}

UserPicturesChecksumResponse::UserPicturesChecksumResponse(int requestId, const ResponseError& error)
    : Response(NetworkMessageType::UserPicturesChecksumResponse, requestId, error)
{
}

UserPicturesChecksumResponse UserPicturesChecksumResponse::fromArgs(const ArgList& args)
{
    qint32 requestId = 0;
    QByteArray byMutualRooms;
    QByteArray all;
    // The count is tested first so that an absent third element is no failure: two elements leave
    // the second checksum empty. A third element that is present but not a byte array makes the
    // whole message wrong.
    if (!args.read(0, &requestId) || !args.read(1, &byMutualRooms) || (args.count() > 2 && !args.read(2, &all))) {
        logWrongArgs(NetworkMessageType::UserPicturesChecksumResponse, args);
        return UserPicturesChecksumResponse();
    }
    return UserPicturesChecksumResponse(requestId, byMutualRooms, all);
}

ArgList UserPicturesChecksumResponse::toArgs() const
{
    ArgList args;
    args.append(qint32(requestId()));
    args.append(m_byMutualRoomsUserPicturesChecksum);
    args.append(m_allUserPicturesChecksum);
    return args;
}

QString UserPicturesChecksumResponse::toString() const
{
    ToStringBuilder builder(KORVEL_SHORT_CLASS_NAME, Response::toString());
    // Checksums are raw bytes, so they are printed as hexadecimal: the bytes 15 and 160 show as
    // "0fa0".
    builder.add("m_byMutualRoomsUserPicturesChecksum", QString::fromLatin1(m_byMutualRoomsUserPicturesChecksum.toHex()));
    builder.add("m_allUserPicturesChecksum", QString::fromLatin1(m_allUserPicturesChecksum.toHex()));
    return builder.toString();
}
}
