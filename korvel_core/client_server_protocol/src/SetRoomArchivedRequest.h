#pragma once

// The requesting user marks its own membership of a room archived or not; answered by
// SetRoomArchivedResponse, request id and error only.
// Clients rely on the flag being read only from a list of exactly three elements: with fewer or
// more it is false and the request stays valid.

#include <client_server_protocol/src/MessageFields.h>

namespace client_server_protocol
{
class SetRoomArchivedRequest : public Request
{
public:
    SetRoomArchivedRequest();
    SetRoomArchivedRequest(int requestId, qint64 roomId, bool isRoomArchived);

    qint64 roomId() const { return m_roomId; }
    bool isRoomArchived() const { return m_isRoomArchived; }

    static SetRoomArchivedRequest fromArgs(const ArgList& args);
    ArgList toArgs() const override;
    QString toString() const override;

private:
    qint64 m_roomId = 0;
    bool m_isRoomArchived = false;
};

#define KORVEL_FIELDS_SetRoomArchivedResponse(F)
KORVEL_RESPONSE_CLASS(SetRoomArchivedResponse)

KORVEL_NETWORK_MESSAGE_CLASS(SetRoomArchivedRequest)
}
