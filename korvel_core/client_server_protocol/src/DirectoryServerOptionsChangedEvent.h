#pragma once

// Server to administrators' connections: the directory server options, whole. The constructor
// empties the directory administrator's password, so no sender can leak it. Bytes that are no
// record give an event that is not null carrying a null record.

#include <client_server_protocol/src/NetworkMessage.h>
#include <client_server_protocol/src/NetworkMessageClass.h>
#include <persistent_data_entities/DirectoryServerOptions.h>

namespace client_server_protocol
{
class DirectoryServerOptionsChangedEvent : public NetworkMessage
{
public:
    DirectoryServerOptionsChangedEvent();
    explicit DirectoryServerOptionsChangedEvent(const DirectoryServerOptions& directoryServerOptions);

    const DirectoryServerOptions& directoryServerOptions() const { return m_directoryServerOptions; }

    static DirectoryServerOptionsChangedEvent fromArgs(const ArgList& args);
    ArgList toArgs() const override;
    QString toString() const override;

private:
    DirectoryServerOptions m_directoryServerOptions;
};

KORVEL_NETWORK_MESSAGE_CLASS(DirectoryServerOptionsChangedEvent)
}
