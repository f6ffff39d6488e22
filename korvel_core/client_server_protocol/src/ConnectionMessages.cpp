// Connection, login and session: the parsers, writers and debug texts of the family's classes, from their field lists.
#include <client_server_protocol/src/ConnectionMessages.h>

#include <client_server_protocol/src/MessageFieldsImpl.h>

// Placed before the namespace opens because LoginResponseStatus is named here without a qualifier,
// unlike InitConnectionStatus, which is defined inside it.
KORVEL_ENUMERATION_DEFINITIONS(LoginResponseStatus, "Unexpected value:", LoginResponseStatus::UnknownError)

namespace client_server_protocol
{
KORVEL_ENUMERATION_DEFINITIONS(InitConnectionStatus, "Unexpected statusValue:", InitConnectionStatus::StatusUnknownError)

namespace
{
// Only neverWrong is set, so the other members of the form keep their defaults.
constexpr message_fields::Form kNeverWrongForm{.neverWrong = true};
}

// The form chosen here is part of the wire contract. The four classes with kNoWireError are those
// declared by KORVEL_RESULT_RESPONSE_CLASS, and their fields follow the request id directly:
// PingResponse is id, client time, server time. Giving one another form would break the layout its
// peer expects.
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
KORVEL_DEFINE_MESSAGE(RenewWebApiAccessTokenRequest, kUsualForm)
KORVEL_DEFINE_MESSAGE(RenewWebApiAccessTokenResponse, kNoWireError)
KORVEL_DEFINE_MESSAGE(ServerErrorEvent, kUsualForm)
KORVEL_DEFINE_MESSAGE(SimulateServerCrashRequest, kNeverWrongForm)
KORVEL_DEFINE_MESSAGE(SimulateServerCrashResponse, kUsualForm)
KORVEL_DEFINE_MESSAGE(UdpCryptKeyChangedEvent, kUsualForm)
}
