#pragma once

// The requesting user marks its own membership of a room pinned or not; answered by
// SetRoomPinnedResponse, request id and error only.
// Clients rely on the flag being read only from a list of exactly three elements: with fewer or
// more it is false and the request stays valid.

#include <client_server_protocol/src/MessageFields.h>

namespace client_server_protocol
{
class SetRoomPinnedRequest : public Request
{
public:
    SetRoomPinnedRequest();
    SetRoomPinnedRequest(int requestId, qint64 roomId, bool isRoomPinned);

    qint64 roomId() const { return m_roomId; }
    bool isRoomPinned() const { return m_isRoomPinned; }

    static SetRoomPinnedRequest fromArgs(const ArgList& args);
    ArgList toArgs() const override;
    QString toString() const override;

private:
    qint64 m_roomId = 0;
    bool m_isRoomPinned = false;
};

#define KORVEL_FIELDS_SetRoomPinnedResponse(F)
KORVEL_RESPONSE_CLASS(SetRoomPinnedResponse)

KORVEL_NETWORK_MESSAGE_CLASS(SetRoomPinnedRequest)
}
