#pragma once

// Logs a user in with name and password and says what kind of client it is. The password travels
// in plain text inside the (TLS) connection; neither it nor the device token is ever shown: the
// debug text leaves the password out and shows the token's length, and a wrong list is logged by
// its shape (the catalogue marks this type SecretArgs).
// By index: the client type and token are read as a pair only from five or more elements (a
// fourth element alone is ignored), the production flag only from six, true when absent. The null
// request holds client type Unknown, an empty token and false.

#include <client_server_protocol/src/MessageFields.h>
#include <client_server_protocol/src/SessionFieldCodecs.h>

namespace client_server_protocol
{
// clientDeviceToken: the mobile device's push token, empty when the client has none.
// isClientSignedByProductionCertificate: chooses the production or the sandbox push endpoint.
#define KORVEL_FIELDS_LoginRequest(F)                                    \
    F(QString, userName, {}, Plain)                                      \
    F(QString, password, {}, Hidden)                                     \
    F(ClientType, clientType, ClientType::Unknown, PairedClientType)     \
    F(QString, clientDeviceToken, {}, TailBySize)                        \
    F(bool, isClientSignedByProductionCertificate, false, Tail<true>)
KORVEL_REQUEST_CLASS(LoginRequest)
}
