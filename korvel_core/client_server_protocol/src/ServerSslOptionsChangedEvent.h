#pragma once

// Server to administrators' connections: the listener's TLS options, whole. The constructor empties
// the private key and its pass phrase, so no sender can leak them. Bytes that are no record give an
// event that is not null carrying a null record.

#include <client_server_protocol/src/NetworkMessage.h>
#include <client_server_protocol/src/NetworkMessageClass.h>
#include <persistent_data_entities/ServerSslOptions.h>

namespace client_server_protocol
{
class ServerSslOptionsChangedEvent : public NetworkMessage
{
public:
    ServerSslOptionsChangedEvent();
    explicit ServerSslOptionsChangedEvent(const ServerSslOptions& serverSslOptions);

    const ServerSslOptions& serverSslOptions() const { return m_serverSslOptions; }

    static ServerSslOptionsChangedEvent fromArgs(const ArgList& args);
    ArgList toArgs() const override;
    QString toString() const override;

private:
    ServerSslOptions m_serverSslOptions;
};

KORVEL_NETWORK_MESSAGE_CLASS(ServerSslOptionsChangedEvent)
}
