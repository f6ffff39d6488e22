// Connection, login and session: the parsers, writers and debug texts of the family's classes, from their field lists.
#include <client_server_protocol/src/MessageFieldsImpl.h>
#include <client_server_protocol/src/HandshakeRequest.h>
#include <client_server_protocol/src/HandshakeResponse.h>
#include <client_server_protocol/src/InitConnectionRequest.h>
#include <client_server_protocol/src/InitConnectionResponse.h>
#include <client_server_protocol/src/LoginRequest.h>
#include <client_server_protocol/src/LoginResponse.h>
#include <client_server_protocol/src/LogoutRequest.h>
#include <client_server_protocol/src/PingRequest.h>
#include <client_server_protocol/src/PingResponse.h>
#include <client_server_protocol/src/RenewWebApiAccessTokenResponse.h>
#include <client_server_protocol/src/ServerErrorEvent.h>
#include <client_server_protocol/src/SimulateServerCrashRequest.h>
#include <client_server_protocol/src/UdpCryptKeyChangedEvent.h>

KORVEL_ENUMERATION_DEFINITIONS(LoginResponseStatus, "Unexpected value:", LoginResponseStatus::UnknownError)

namespace client_server_protocol
{
KORVEL_ENUMERATION_DEFINITIONS(InitConnectionStatus, "Unexpected statusValue:", InitConnectionStatus::StatusUnknownError)

namespace
{
constexpr message_fields::Form kNeverWrongForm{.neverWrong = true};
}

KORVEL_DEFINE_MESSAGE(HandshakeRequest, kReaderTextForm)
KORVEL_DEFINE_MESSAGE(HandshakeResponse, kUsualForm)
KORVEL_DEFINE_MESSAGE(InitConnectionRequest, kUsualForm)
KORVEL_DEFINE_MESSAGE(InitConnectionResponse, kNoWireError)
KORVEL_DEFINE_MESSAGE(LoginRequest, kUsualForm)
KORVEL_DEFINE_MESSAGE(LoginResponse, kNoWireError)
KORVEL_DEFINE_MESSAGE(LogoutRequest, kUsualForm)
KORVEL_DEFINE_MESSAGE(LogoutResponse, kUsualForm)
KORVEL_DEFINE_MESSAGE(PingRequest, kUsualForm)
KORVEL_DEFINE_MESSAGE(PingResponse, kNoWireError)
KORVEL_DEFINE_MESSAGE(RenewWebApiAccessTokenResponse, kNoWireError)
KORVEL_DEFINE_MESSAGE(ServerErrorEvent, kUsualForm)
KORVEL_DEFINE_MESSAGE(SimulateServerCrashRequest, kNeverWrongForm)
KORVEL_DEFINE_MESSAGE(SimulateServerCrashResponse, kUsualForm)
KORVEL_DEFINE_MESSAGE(UdpCryptKeyChangedEvent, kUsualForm)
}
