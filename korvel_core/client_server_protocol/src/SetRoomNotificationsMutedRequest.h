#pragma once

// The requesting user marks its own membership of a room with notifications muted or not; answered by
// SetRoomNotificationsMutedResponse, request id and error only.
// Clients rely on the flag being read only from a list of exactly three elements: with fewer or
// more it is false and the request stays valid.

#include <client_server_protocol/src/MessageFields.h>

namespace client_server_protocol
{
class SetRoomNotificationsMutedRequest : public Request
{
public:
    SetRoomNotificationsMutedRequest();
    SetRoomNotificationsMutedRequest(int requestId, qint64 roomId, bool isRoomNotificationsMuted);

    qint64 roomId() const { return m_roomId; }
    bool isRoomNotificationsMuted() const { return m_isRoomNotificationsMuted; }

    static SetRoomNotificationsMutedRequest fromArgs(const ArgList& args);
    ArgList toArgs() const override;
    QString toString() const override;

private:
    qint64 m_roomId = 0;
    bool m_isRoomNotificationsMuted = false;
};

#define KORVEL_FIELDS_SetRoomNotificationsMutedResponse(F)
KORVEL_RESPONSE_CLASS(SetRoomNotificationsMutedResponse)

KORVEL_NETWORK_MESSAGE_CLASS(SetRoomNotificationsMutedRequest)
}
