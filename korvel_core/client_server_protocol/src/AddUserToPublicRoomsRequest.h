#pragma once

// A user made a member of several public rooms at once; answered by AddUserToPublicRoomsResponse.
// The room ids are held sorted and once each, so they are written back that way.

#include <client_server_protocol/src/MessageShapes.h>

#include <persistent_data_entities/FlatSet.h>

namespace client_server_protocol
{
class AddUserToPublicRoomsRequest : public Request
{
public:
    AddUserToPublicRoomsRequest();
    AddUserToPublicRoomsRequest(int requestId, qint64 userId, const FlatSet<qint64>& roomIds);

    qint64 userId() const { return m_userId; }
    const FlatSet<qint64>& roomIds() const { return m_roomIds; }

    static AddUserToPublicRoomsRequest fromArgs(const ArgList& args);
    ArgList toArgs() const override;
    QString toString() const override;

private:
    qint64 m_userId = 0;
    FlatSet<qint64> m_roomIds;
};

KORVEL_NETWORK_MESSAGE_CLASS(AddUserToPublicRoomsRequest)
}
