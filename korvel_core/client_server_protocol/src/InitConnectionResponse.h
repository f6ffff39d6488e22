#pragma once

// The answer to an InitConnectionRequest: whether the connection now belongs to the session. Its
// argument list carries no error: the request id, then the status byte; a parsed one holds NoError.
// The debug text shows the status by its number.

#include <client_server_protocol/src/MessageFields.h>

#include <qtaux_core/misc/Enumeration.h>

#define KORVEL_INIT_CONNECTION_STATUS_VALUES(X) \
    X(StatusSuccess, 0)                         \
    X(StatusUserSessionNotFound, 1)             \
    X(StatusUnknownError, 3)

namespace client_server_protocol
{
// 2 is not assigned. fromInt logs "Unexpected statusValue:" and gives StatusUnknownError.
class InitConnectionStatus
{
    KORVEL_ENUMERATION(InitConnectionStatus, qint8, KORVEL_INIT_CONNECTION_STATUS_VALUES)
};

#define KORVEL_FIELDS_InitConnectionResponse(F)                                                  \
    F(InitConnectionStatus, status, InitConnectionStatus::StatusUnknownError, EnumNumber<qint8>)
KORVEL_RESULT_RESPONSE_CLASS(InitConnectionResponse, using Status = InitConnectionStatus;
                             static Status castToStatus(qint8 statusValue) { return Status::fromInt(statusValue); })
}

#undef KORVEL_INIT_CONNECTION_STATUS_VALUES
