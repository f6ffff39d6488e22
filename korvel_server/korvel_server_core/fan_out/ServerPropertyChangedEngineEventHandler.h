#pragma once

// Turns a change of a server-wide setting into the change event clients see: the basic
// permissions go to every session, the option records to administrators only, and never with a
// secret in them (TLS private key and pass phrase, directory and SMTP passwords are blank).
// A child of the EngineEventHandler; main thread only.

#include <korvel_server_core/fan_out/FanOutServices.h>

#include <QObject>

class ServerPropertyChangedEngineEvent;

namespace client_server_protocol
{
class NetworkMessage;
}

class ServerPropertyChangedEngineEventHandler : public QObject
{
    Q_OBJECT

public:
    ServerPropertyChangedEngineEventHandler(const FanOutServices& services, QObject* parent);

    void handle(const ServerPropertyChangedEngineEvent& event);
    // To the newest connection of every session of every administrator.
    void sendToAdmins(const client_server_protocol::NetworkMessage& message);

private:
    FanOutServices m_services;
};
