// Connection, login and session: the parsers, writers and debug texts of the family's classes, from their field lists.
#include <client_server_protocol/src/MessageFieldsImpl.h>
#include <client_server_protocol/src/InitConnectionRequest.h>
#include <client_server_protocol/src/LogoutRequest.h>
#include <client_server_protocol/src/ServerErrorEvent.h>
#include <client_server_protocol/src/SimulateServerCrashRequest.h>
#include <client_server_protocol/src/UdpCryptKeyChangedEvent.h>

namespace client_server_protocol
{
KORVEL_DEFINE_MESSAGE(InitConnectionRequest, kUsualForm)
KORVEL_DEFINE_MESSAGE(LogoutRequest, kUsualForm)
KORVEL_DEFINE_MESSAGE(LogoutResponse, kUsualForm)
KORVEL_DEFINE_MESSAGE(ServerErrorEvent, kUsualForm)
KORVEL_DEFINE_MESSAGE(SimulateServerCrashResponse, kUsualForm)
KORVEL_DEFINE_MESSAGE(UdpCryptKeyChangedEvent, kUsualForm)
}
