#pragma once

// The answer to a ForceUserToChangeItsPasswordRequest: the user and the temporary password now set
// for it, in clear, for the administrator who asked; the debug text shows only its length. An
// error answer still carries the user id, with an empty password.

#include <client_server_protocol/src/NetworkMessageClass.h>
#include <client_server_protocol/src/Response.h>

namespace client_server_protocol
{
class ForceUserToChangeItsPasswordResponse : public Response
{
public:
    ForceUserToChangeItsPasswordResponse();
    ForceUserToChangeItsPasswordResponse(int requestId, const ResponseError& error, qint64 userId = 0,
                                         const QString& newTemporaryPassword = QString());

    qint64 userId() const { return m_userId; }
    const QString& newTemporaryPassword() const { return m_newTemporaryPassword; }

    static ForceUserToChangeItsPasswordResponse fromArgs(const ArgList& args);
    ArgList toArgs() const override;
    QString toString() const override;

private:
    qint64 m_userId = 0;
    QString m_newTemporaryPassword;
};

KORVEL_NETWORK_MESSAGE_CLASS(ForceUserToChangeItsPasswordResponse)
}
