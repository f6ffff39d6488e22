/*
 * Translates a room's muted flag between a request object and its argument list. Request id and
 * room id are mandatory, the flag is conditional on the list's length, and a list that breaks
 * these rules ends as the default-constructed request.
 */
#include "SetRoomNotificationsMutedRequest.h"

namespace client_server_protocol
{
SetRoomNotificationsMutedRequest::SetRoomNotificationsMutedRequest()
    : Request(NetworkMessageType::SetRoomNotificationsMutedRequest)
{
}

SetRoomNotificationsMutedRequest::SetRoomNotificationsMutedRequest(int requestId, qint64 roomId, bool isRoomNotificationsMuted)
    : Request(NetworkMessageType::SetRoomNotificationsMutedRequest, requestId)
    , m_roomId(roomId)
    , m_isRoomNotificationsMuted(isRoomNotificationsMuted)
{
}

SetRoomNotificationsMutedRequest SetRoomNotificationsMutedRequest::fromArgs(const ArgList& args)
{
    qint32 requestId = 0;
    qint64 roomId = 0;
    // This start value is a real result, not just a placeholder: it is what the request carries
    // when the list does not have exactly three elements.
    bool isRoomNotificationsMuted = false;
    if (!args.read(0, &requestId)
        || !args.read(1, &roomId)
        || (args.count() == 3 && !args.read(2, &isRoomNotificationsMuted))) {
        logWrongArgs(NetworkMessageType::SetRoomNotificationsMutedRequest, args);
        return SetRoomNotificationsMutedRequest();
    }
    return SetRoomNotificationsMutedRequest(requestId, roomId, isRoomNotificationsMuted);
}

ArgList SetRoomNotificationsMutedRequest::toArgs() const
{
    ArgList args;
    args.append(qint32(requestId()));
    args.append(m_roomId);
    // Written even when false, which keeps the list at three elements; appending a fourth one
    // would make fromArgs ignore the flag.
    args.append(m_isRoomNotificationsMuted);
    return args;
}

QString SetRoomNotificationsMutedRequest::toString() const
{
    ToStringBuilder builder(KORVEL_SHORT_CLASS_NAME);
    builder.add("m_isNull", isNull());
    builder.add("m_roomId", m_roomId);
    builder.add("m_isRoomNotificationsMuted", m_isRoomNotificationsMuted);
    return builder.toString();
}
}
