#pragma once

// The answer to a LoginRequest: its status and, on success, the new session's id (32 bytes) and the
// user's id (-1 after a failure), with the server's cloud-mode flag. Its argument list carries no
// error: a client learns of a failed login from the status alone, and a parsed one holds NoError.
// The session id is a secret: the debug text shows its length, a wrong list is logged by its shape.

#include <client_server_protocol/src/LoginResponseStatus.h>
#include <client_server_protocol/src/NetworkMessageClass.h>
#include <client_server_protocol/src/Response.h>

namespace client_server_protocol
{
class LoginResponse : public Response
{
public:
    // Status UnknownError, empty session id, user id 0, no cloud mode.
    LoginResponse();
    LoginResponse(int requestId, LoginResponseStatus status, const QByteArray& userSessionId, qint64 userId,
                  bool isCloudModeEnabled);
    // The error-response form: the defaults of the null message; only the status travels, the
    // error shows in the debug text alone.
    LoginResponse(int requestId, const ResponseError& error);

    LoginResponseStatus status() const { return m_status; }
    const QByteArray& userSessionId() const { return m_userSessionId; }
    qint64 userId() const { return m_userId; }
    bool isCloudModeEnabled() const { return m_isCloudModeEnabled; }

    // Sequential: the user id when another element follows the session id (else -1), then the
    // cloud flag when yet another follows (else false).
    static LoginResponse fromArgs(const ArgList& args);
    ArgList toArgs() const override;
    QString toString() const override;

private:
    LoginResponseStatus m_status = LoginResponseStatus::UnknownError;
    QByteArray m_userSessionId;
    qint64 m_userId = 0;
    bool m_isCloudModeEnabled = false;
};

KORVEL_NETWORK_MESSAGE_CLASS(LoginResponse)
}
