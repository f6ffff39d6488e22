#pragma once

// Server to the user's connections: a session of the user ended, named by its id hash (any length
// is taken as it comes); the session id itself never travels.

#include <client_server_protocol/src/NetworkMessage.h>
#include <client_server_protocol/src/NetworkMessageClass.h>

namespace client_server_protocol
{
class UserSessionDeletedEvent : public NetworkMessage
{
public:
    UserSessionDeletedEvent();
    explicit UserSessionDeletedEvent(const QByteArray& userSessionIdHash);

    const QByteArray& userSessionIdHash() const { return m_userSessionIdHash; }

    static UserSessionDeletedEvent fromArgs(const ArgList& args);
    ArgList toArgs() const override;
    QString toString() const override;

private:
    QByteArray m_userSessionIdHash;
};

KORVEL_NETWORK_MESSAGE_CLASS(UserSessionDeletedEvent)
}
