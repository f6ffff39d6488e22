#pragma once

// Asks for the requesting user's users-to-rooms chart, sending the checksum of the chart the client
// holds: when it matches the current one the answer carries the null chart. An empty checksum never
// matches.

#include <client_server_protocol/src/MessageShapes.h>

namespace client_server_protocol
{
class UsersToRoomsChartRequest : public Request
{
public:
    UsersToRoomsChartRequest() : Request(NetworkMessageType::UsersToRoomsChartRequest) {}
    UsersToRoomsChartRequest(int requestId, const QByteArray& slaveChartChecksum)
        : Request(NetworkMessageType::UsersToRoomsChartRequest, requestId), m_slaveChartChecksum(slaveChartChecksum)
    {
    }

    const QByteArray& slaveChartChecksum() const { return m_slaveChartChecksum; }

    static UsersToRoomsChartRequest fromArgs(const ArgList& args);
    ArgList toArgs() const override;
    // The checksum in lowercase hexadecimal.
    QString toString() const override;

private:
    QByteArray m_slaveChartChecksum;
};

KORVEL_NETWORK_MESSAGE_CLASS(UsersToRoomsChartRequest)
}
