#pragma once

// An administrator resets a user's password to a temporary one that the user must change;
// answered by ForceUserToChangeItsPasswordResponse.

#include <client_server_protocol/src/MessageShapes.h>

namespace client_server_protocol
{
class ForceUserToChangeItsPasswordRequest : public Request
{
public:
    ForceUserToChangeItsPasswordRequest();
    ForceUserToChangeItsPasswordRequest(int requestId, qint64 userId);

    qint64 userId() const { return m_userId; }

    static ForceUserToChangeItsPasswordRequest fromArgs(const ArgList& args);
    ArgList toArgs() const override;
    QString toString() const override;

private:
    qint64 m_userId = 0;
};

KORVEL_NETWORK_MESSAGE_CLASS(ForceUserToChangeItsPasswordRequest)
}
