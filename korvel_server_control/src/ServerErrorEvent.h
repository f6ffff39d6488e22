#pragma once

// Control server to server: a message of the server could not be handled, with the reason.

#include <korvel_server_control/src/NetworkMessage.h>

namespace korvel_server_control_protocol
{
class ServerErrorEvent : public NetworkMessage
{
public:
    ServerErrorEvent();
    explicit ServerErrorEvent(const QString& explanation);
    // Null (after a "Wrong args:" line) when an element is missing or of another type.
    explicit ServerErrorEvent(const ArgList& args);

    const QString& explanation() const { return m_explanation; }

    ArgList toArgs() const override;
    QString toString() const override;

private:
    QString m_explanation;
};
}
