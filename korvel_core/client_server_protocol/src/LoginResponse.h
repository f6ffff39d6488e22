#pragma once

// The answer to a LoginRequest: its status and, on success, the new session's id (32 bytes) and the
// user's id (-1 after a failure), with the server's cloud-mode flag. Its argument list carries no
// error: a client learns of a failed login from the status alone, and a parsed one holds NoError.
// The session id is a secret: the debug text shows its length, a wrong list is logged by its shape.
// The user id is read when another element follows the session id (else -1), then the cloud flag
// when yet another follows (else false). The null response holds UnknownError and user id 0.

#include <client_server_protocol/src/LoginResponseStatus.h>
#include <client_server_protocol/src/MessageFields.h>
#include <client_server_protocol/src/SessionFieldCodecs.h>

namespace client_server_protocol
{
#define KORVEL_FIELDS_LoginResponse(F)                                          \
    F(LoginResponseStatus, status, LoginResponseStatus::UnknownError, Enum<qint8>) \
    F(QByteArray, userSessionId, {}, SizeAsValue)                               \
    F(qint64, userId, 0, Tail<-1>)                                              \
    F(bool, isCloudModeEnabled, false, Tail<false>)
KORVEL_RESULT_RESPONSE_CLASS(LoginResponse)
}
