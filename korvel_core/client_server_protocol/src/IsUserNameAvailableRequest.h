#pragma once

// A client that has not logged in asks whether a user name can still be taken; answered by
// IsUserNameAvailableResponse.

#include <client_server_protocol/src/NetworkMessageClass.h>
#include <client_server_protocol/src/Request.h>

namespace client_server_protocol
{
class IsUserNameAvailableRequest : public Request
{
public:
    IsUserNameAvailableRequest();
    IsUserNameAvailableRequest(int requestId, const QString& userName);

    const QString& userName() const { return m_userName; }

    // Indexed.
    static IsUserNameAvailableRequest fromArgs(const ArgList& args);
    ArgList toArgs() const override;
    // The user name alone: unlike its neighbours, no request id.
    QString toString() const override;

private:
    QString m_userName;
};

KORVEL_NETWORK_MESSAGE_CLASS(IsUserNameAvailableRequest)
}
