#pragma once

// Connection, login and session: the family's message classes, each declared from its field list
// (MessageFields.h) under the comment that gives its wire layout and quirks; their bodies are in
// ConnectionMessages.cpp. Plain values like every message; any thread.

#include <client_server_protocol/src/LoginResponseStatus.h>
#include <client_server_protocol/src/MessageFields.h>
#include <client_server_protocol/src/SessionFieldCodecs.h>

#include <qtaux_core/misc/Enumeration.h>

namespace client_server_protocol
{
// Connection and login.

// The client's first message on a connection: its protocol version, the server's address as the
// client dialled it, and the message types it understands. The type set is sorted as signed 16-bit
// numbers without repeats, so the socket worker finds the compression mark 0x7f00 in it by binary
// search (`contains`) and compresses what it sends to this client only then.
// The host and port are read as a pair when anything follows the version, the type list when
// anything follows them; a wrong list logs the reader's own error text. Always written whole, a
// null address as an empty host and port 0.
#define KORVEL_FIELDS_HandshakeRequest(F)                                            \
    F(qint32, clientProtocolVersion, 0, Plain)                                       \
    F(HostPort, korvelServerHostPort, {}, OptionalHostPort)                          \
    F(FlatSet<qint16>, networkMessageTypesSupportedByClient, {}, OptionalTypeSet)
KORVEL_REQUEST_CLASS(HandshakeRequest)

// The server's half of the handshake: the protocol versions it speaks, an address to use instead
// (the server always sends none), its id bytes and every message type it knows, 0x7f00 included
// when it accepts compressed messages; the type set is sorted as in HandshakeRequest.
// The id and the type list are read each when another element follows. A host and port that do
// not form a valid address (empty host, port 0) give the null redirect address.
#define KORVEL_FIELDS_HandshakeResponse(F)                                           \
    F(qint16, minProtocolVersionSupportedByServer, 0, Plain)                         \
    F(qint16, maxProtocolVersionSupportedByServer, 0, Plain)                         \
    F(HostPort, redirectHostPort, {}, HostPortPair<true>)                            \
    F(QByteArray, korvelServerId, {}, OptionalQuotedHex)                             \
    F(FlatSet<qint16>, networkMessageTypesSupportedByServer, {}, OptionalTypeSet)
KORVEL_RESPONSE_CLASS(HandshakeResponse)

// Attaches the sending connection to an existing user session by the session id that its login
// handed out, so that a client may use several connections, or reconnect, without logging in
// again. The id is a secret of the session: the debug text shows its length only.
#define KORVEL_FIELDS_InitConnectionRequest(F)    \
    F(QByteArray, userSessionId, {}, SizeAsValue)
KORVEL_REQUEST_CLASS(InitConnectionRequest)

// 2 is not assigned. fromInt logs "Unexpected statusValue:" and gives StatusUnknownError.
#define KORVEL_INIT_CONNECTION_STATUS_VALUES(X) \
    X(StatusSuccess, 0)                         \
    X(StatusUserSessionNotFound, 1)             \
    X(StatusUnknownError, 3)
class InitConnectionStatus
{
    KORVEL_ENUMERATION(InitConnectionStatus, qint8, KORVEL_INIT_CONNECTION_STATUS_VALUES)
};
#undef KORVEL_INIT_CONNECTION_STATUS_VALUES

// The answer to an InitConnectionRequest: whether the connection now belongs to the session. Its
// argument list carries no error: the request id, then the status byte; a parsed one holds NoError.
// The debug text shows the status by its number.
#define KORVEL_FIELDS_InitConnectionResponse(F)                                                  \
    F(InitConnectionStatus, status, InitConnectionStatus::StatusUnknownError, EnumNumber<qint8>)
KORVEL_RESULT_RESPONSE_CLASS(InitConnectionResponse, using Status = InitConnectionStatus;
                             static Status castToStatus(qint8 statusValue) { return Status::fromInt(statusValue); })

// Logs a user in with name and password and says what kind of client it is. The password travels
// in plain text inside the (TLS) connection; neither it nor the device token is ever shown: the
// debug text leaves the password out and shows the token's length, and a wrong list is logged by
// its shape (the catalogue marks this type SecretArgs).
// By index: the client type and token are read as a pair only from five or more elements (a
// fourth element alone is ignored), the production flag only from six, true when absent. The null
// request holds client type Unknown, an empty token and false.
// clientDeviceToken: the mobile device's push token, empty when the client has none.
// isClientSignedByProductionCertificate: chooses the production or the sandbox push endpoint.
#define KORVEL_FIELDS_LoginRequest(F)                                    \
    F(QString, userName, {}, Plain)                                      \
    F(QString, password, {}, Hidden)                                     \
    F(ClientType, clientType, ClientType::Unknown, PairedClientType)     \
    F(QString, clientDeviceToken, {}, TailBySize)                        \
    F(bool, isClientSignedByProductionCertificate, false, Tail<true>)
KORVEL_REQUEST_CLASS(LoginRequest)

// The answer to a LoginRequest: its status and, on success, the new session's id (32 bytes) and the
// user's id (-1 after a failure), with the server's cloud-mode flag. Its argument list carries no
// error: a client learns of a failed login from the status alone, and a parsed one holds NoError.
// The session id is a secret: the debug text shows its length, a wrong list is logged by its shape.
// The user id is read when another element follows the session id (else -1), then the cloud flag
// when yet another follows (else false). The null response holds UnknownError and user id 0.
#define KORVEL_FIELDS_LoginResponse(F)                                          \
    F(LoginResponseStatus, status, LoginResponseStatus::UnknownError, Enum<qint8>) \
    F(QByteArray, userSessionId, {}, SizeAsValue)                               \
    F(qint64, userId, 0, Tail<-1>)                                              \
    F(bool, isCloudModeEnabled, false, Tail<false>)
KORVEL_RESULT_RESPONSE_CLASS(LoginResponse)

// A client ends the user session of its connection; the server answers NoError. Both carry no
// fields of their own.
KORVEL_FIELDLESS_REQUEST_CLASS(LogoutRequest)

KORVEL_FIELDLESS_RESPONSE_CLASS(LogoutResponse)

// A client asks for a new web API access token of a user, replacing the former one; answered by
// RenewWebApiAccessTokenResponse, which carries the token.
#define KORVEL_FIELDS_RenewWebApiAccessTokenRequest(F) \
    F(qint64, targetUserId, 0, Plain)                  \
    F(qint64, expireUtcInMillis, 0, Plain)
KORVEL_REQUEST_CLASS(RenewWebApiAccessTokenRequest)

// The answer to a RenewWebApiAccessTokenRequest: the new web API access token, raw, empty when none
// was issued. No error on the wire; the debug text shows only the token's length.
#define KORVEL_FIELDS_RenewWebApiAccessTokenResponse(F) \
    F(QByteArray, webApiAccessToken, {}, SizeAsValue)
KORVEL_RESULT_RESPONSE_CLASS(RenewWebApiAccessTokenResponse)

// A client keeps its connection alive and measures the round trip; the server records the
// previous round trip among the session's ping times. The round trip is read only from a list of
// three or more elements, and is 0 without one.
#define KORVEL_FIELDS_PingRequest(F)                       \
    F(qint64, clientTimestampUtcInMillis, 0, Plain)        \
    F(qint16, previousRoundTripTimeInMillis, 0, Tail<0>)
KORVEL_REQUEST_CLASS(PingRequest)

// The answer to a PingRequest: the client's timestamp echoed and the server's clock. Its argument
// list carries no error: the request id, then the two times; a parsed one holds NoError. The server
// time is read only from a list of three or more elements, and is 0 without one.
#define KORVEL_FIELDS_PingResponse(F)                   \
    F(qint64, clientTimestampUtcInMillis, 0, Plain)     \
    F(qint64, serverTimestampUtcInMillis, 0, Tail<0>)
KORVEL_RESULT_RESPONSE_CLASS(PingResponse)

// Server to client: the AES-256 key (32 random bytes, renewed hourly) with which the client
// encrypts and decrypts the UDP media datagrams of its user session. The key is a secret: the
// debug text shows its length, and a wrong argument list is logged by its shape.
#define KORVEL_FIELDS_UdpCryptKeyChangedEvent(F) \
    F(QByteArray, udpCryptKey, {}, Size)
KORVEL_EVENT_CLASS(UdpCryptKeyChangedEvent)

// Server faults.

// Server to one connection: a message from it could not be handled, with a human-readable reason
// ("You need to login first to perform this action: ...", "Unhandled case: 5"). Also the answer to
// a refused request whose type has no error response.
#define KORVEL_FIELDS_ServerErrorEvent(F) \
    F(QString, explanation, {}, Plain)
KORVEL_EVENT_CLASS(ServerErrorEvent)

// A diagnostic request: the server simulates a crash so that its crash reporting can be exercised;
// request processing lets only administrators send it. Its parser never fails: a missing or
// mistyped request id reads as 0, a missing or mistyped thread type as 0.
// The thread type 0 crashes in the thread that handles the request, 1 in a worker thread started
// for it; any other value crashes nothing.
#define KORVEL_FIELDS_SimulateServerCrashRequest(F) F(qint8, crashThreadType, 0, Plain)
KORVEL_REQUEST_CLASS(SimulateServerCrashRequest)

KORVEL_FIELDLESS_RESPONSE_CLASS(SimulateServerCrashResponse)
}
