#include "ClientBroadcastHandlers.h"

#include <network_message_processor/impl/AttachmentChecksumCalculationProgressBroadcastHandler.h>
#include <network_message_processor/impl/CameraSnapshotBroadcastHandler.h>
#include <network_message_processor/impl/NotifyScreenSharingFinishedCommandHandler.h>
#include <network_message_processor/impl/RemoteUserInputEventHandler.h>
#include <network_message_processor/impl/SvcVideoFrameEventConfirmationCommandHandler.h>
#include <network_message_processor/impl/TypingStateBroadcastHandler.h>

using client_server_protocol::NetworkMessageType;

// One line per message class with a broadcast handler <class>Handler.
// clang-format off
#define KORVEL_CLIENT_BROADCAST_HANDLERS(X)            \
    X(AttachmentChecksumCalculationProgressBroadcast)  \
    X(CameraSnapshotBroadcast)                         \
    X(TypingStateBroadcast)                            \
    X(NotifyScreenSharingFinishedCommand)              \
    X(SvcVideoFrameEventConfirmationCommand)           \
    X(RemoteUserInputEvent)
// clang-format on

namespace network_message_processor_impl
{
bool handleClientBroadcast(const client_server_protocol::NetworkMessage& message, KorvelServer* server,
                           UserSession* session, TcpConnection* connection)
{
    switch (message.type().value()) {
#define KORVEL_CLIENT_BROADCAST_CASE(MessageClass)                                                                 \
    case NetworkMessageType::MessageClass:                                                                         \
        MessageClass##Handler::handle(static_cast<const client_server_protocol::MessageClass&>(message), server,   \
                                      session, connection);                                                        \
        return true;
        KORVEL_CLIENT_BROADCAST_HANDLERS(KORVEL_CLIENT_BROADCAST_CASE)
#undef KORVEL_CLIENT_BROADCAST_CASE
    default:
        return false;
    }
}
} // namespace network_message_processor_impl
