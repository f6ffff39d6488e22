#pragma once

// The answer to an AddUserToPublicRoomsRequest: the ids of the rooms the user was added to, kept
// as given (order and repeats), after the request id and the error.

#include <client_server_protocol/src/MessageShapes.h>

namespace client_server_protocol
{
class AddUserToPublicRoomsResponse
    : public ResponseWithValue<AddUserToPublicRoomsResponse, NetworkMessageType::AddUserToPublicRoomsResponse,
                               QList<qint64>, "m_userAddedToRoomIds">
{
public:
    using ResponseWithValue::ResponseWithValue;

    const QList<qint64>& userAddedToRoomIds() const { return value(); }
};

KORVEL_NETWORK_MESSAGE_CLASS(AddUserToPublicRoomsResponse)
}
