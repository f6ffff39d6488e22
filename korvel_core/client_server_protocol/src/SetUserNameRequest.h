#pragma once

// An administrator renames a user account; answered by SetUserNameResponse.

#include <client_server_protocol/src/MessageShapes.h>

namespace client_server_protocol
{
class SetUserNameRequest : public Request
{
public:
    SetUserNameRequest();
    SetUserNameRequest(int requestId, qint64 userId, const QString& userName);

    qint64 userId() const { return m_userId; }
    const QString& userName() const { return m_userName; }

    static SetUserNameRequest fromArgs(const ArgList& args);
    ArgList toArgs() const override;
    QString toString() const override;

private:
    qint64 m_userId = 0;
    QString m_userName;
};

KORVEL_NETWORK_MESSAGE_CLASS(SetUserNameRequest)
}
