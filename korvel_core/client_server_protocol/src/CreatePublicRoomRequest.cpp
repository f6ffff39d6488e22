/*
 * Converts the request for a new public room to and from an argument list of request id and room
 * name. fromArgs logs a list it cannot read and returns a default-constructed request in its
 * place.
 */
#include "CreatePublicRoomRequest.h"

namespace client_server_protocol
{
CreatePublicRoomRequest::CreatePublicRoomRequest()
    : Request(NetworkMessageType::CreatePublicRoomRequest)
{
}

CreatePublicRoomRequest::CreatePublicRoomRequest(int requestId, const QString& roomName)
    : Request(NetworkMessageType::CreatePublicRoomRequest, requestId)
    , m_roomName(roomName)
{
}

CreatePublicRoomRequest CreatePublicRoomRequest::fromArgs(const ArgList& args)
{
    qint32 requestId = 0;
    QString roomName;
    // Only presence and type are tested, so an empty room name passes; a list without a name fails
    // at index 1.
    if (!args.read(0, &requestId) || !args.read(1, &roomName)) {
        logWrongArgs(NetworkMessageType::CreatePublicRoomRequest, args);
        return CreatePublicRoomRequest();
    }
    return CreatePublicRoomRequest(requestId, roomName);
}

ArgList CreatePublicRoomRequest::toArgs() const
{
    ArgList args;
    args.append(qint32(requestId()));
    args.append(m_roomName);
    return args;
}

QString CreatePublicRoomRequest::toString() const
{
    ToStringBuilder builder(KORVEL_SHORT_CLASS_NAME);
    builder.add("m_isNull", isNull());
    builder.add("m_roomName", m_roomName);
    return builder.toString();
}
}
