#pragma once

// The answer to an InitConnectionRequest: whether the connection now belongs to the session. Its
// argument list carries no error: the request id, then the status byte; a parsed one holds NoError.

#include <client_server_protocol/src/NetworkMessageClass.h>
#include <client_server_protocol/src/Response.h>

#include <qtaux_core/misc/Enumeration.h>

#define KORVEL_INIT_CONNECTION_STATUS_VALUES(X) \
    X(StatusSuccess, 0)                         \
    X(StatusUserSessionNotFound, 1)             \
    X(StatusUnknownError, 3)

namespace client_server_protocol
{
class InitConnectionResponse : public Response
{
public:
    // 2 is not assigned. fromInt logs "Unexpected statusValue:" and gives StatusUnknownError.
    class Status
    {
        KORVEL_ENUMERATION(Status, qint8, KORVEL_INIT_CONNECTION_STATUS_VALUES)
    };

    // Status StatusUnknownError.
    InitConnectionResponse();
    InitConnectionResponse(int requestId, Status status);
    // Status StatusUnknownError; the error stays in memory, it is never written.
    InitConnectionResponse(int requestId, const ResponseError& error);

    Status status() const { return m_status; }

    static Status castToStatus(qint8 statusValue) { return Status::fromInt(statusValue); }

    static InitConnectionResponse fromArgs(const ArgList& args);
    ArgList toArgs() const override;
    QString toString() const override;

private:
    Status m_status = Status::StatusUnknownError;
};

KORVEL_NETWORK_MESSAGE_CLASS(InitConnectionResponse)
}

#undef KORVEL_INIT_CONNECTION_STATUS_VALUES
