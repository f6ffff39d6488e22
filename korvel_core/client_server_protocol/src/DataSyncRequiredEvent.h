#pragma once

// Server to client: data the client caches changed in a way the change events do not cover (an
// import of users, say), so it must synchronise again. No fields; any argument list reads as the
// non-null event, without a log line.

#include <client_server_protocol/src/NetworkMessageClass.h>
#include <client_server_protocol/src/NetworkMessage.h>

namespace client_server_protocol
{
class DataSyncRequiredEvent : public NetworkMessage
{
public:
    explicit DataSyncRequiredEvent(bool isNull = true);

    static DataSyncRequiredEvent fromArgs(const ArgList& args);
    ArgList toArgs() const override;
    // "DataSyncRequiredEvent[]"
    QString toString() const override;
};

KORVEL_NETWORK_MESSAGE_CLASS(DataSyncRequiredEvent)
}
