#pragma once

// Control server to server: asks for the server's process id, working directory and listen
// address.

#include <korvel_server_control/src/NetworkMessage.h>

namespace korvel_server_control_protocol
{
class ServerInitialInfoRequest : public Request
{
public:
    ServerInitialInfoRequest();
    explicit ServerInitialInfoRequest(qint32 requestId);
    // Null (after a "Wrong args:" line) when an element is missing or of another type.
    explicit ServerInitialInfoRequest(const ArgList& args);

    ArgList toArgs() const override;
    QString toString() const override;

};
}
