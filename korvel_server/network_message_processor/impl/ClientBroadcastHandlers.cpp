#include "ClientBroadcastHandlers.h"

#include <network_message_processor/impl/RequestRoutes.h>

#include <network_message_processor/impl/AttachmentChecksumCalculationProgressBroadcastHandler.h>
#include <network_message_processor/impl/CameraSnapshotBroadcastHandler.h>
#include <network_message_processor/impl/NotifyScreenSharingFinishedCommandHandler.h>
#include <network_message_processor/impl/RemoteUserInputEventHandler.h>
#include <network_message_processor/impl/SvcVideoFrameEventConfirmationCommandHandler.h>
#include <network_message_processor/impl/TypingStateBroadcastHandler.h>

using client_server_protocol::NetworkMessageType;

namespace network_message_processor_impl
{
bool handleClientBroadcast(const client_server_protocol::NetworkMessage& message, KorvelServer* server,
                           UserSession* session, TcpConnection* connection)
{
    switch (message.type().value()) {
#define KORVEL_CLIENT_BROADCAST_CASE(Message, gate, rule, decide, run) KORVEL_CLIENT_BROADCAST_##run(Message)
#define KORVEL_CLIENT_BROADCAST_Sync(Message)
#define KORVEL_CLIENT_BROADCAST_Handler(Message)
#define KORVEL_CLIENT_BROADCAST_Refused(Message)
#define KORVEL_CLIENT_BROADCAST_Broadcast(MessageClass)                                                            \
    case NetworkMessageType::MessageClass:                                                                         \
        MessageClass##Handler::handle(static_cast<const client_server_protocol::MessageClass&>(message), server,   \
                                      session, connection);                                                        \
        return true;
        KORVEL_REQUEST_ROUTES(KORVEL_CLIENT_BROADCAST_CASE)
#undef KORVEL_CLIENT_BROADCAST_CASE
    default:
        return false;
    }
}
} // namespace network_message_processor_impl
