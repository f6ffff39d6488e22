#pragma once

// The one algorithm of the three public-room switches: an unknown room is an error (logged);
// a switch that already has the value changes nothing, not even the last-modified time; otherwise
// the room is stored with the switch changed and a new last-modified time, and the room engine
// announces the update. Main thread only.

#include <client_server_protocol/src/ResponseError.h>

class KorvelServer;
class RoomProperties;

namespace network_message_processor_impl
{
client_server_protocol::ResponseError setRoomOption(KorvelServer* server, qint64 roomId,
                                                    bool (RoomProperties::*get)() const,
                                                    void (RoomProperties::*set)(bool), bool value);
}
