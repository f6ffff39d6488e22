#include "PermissionChecker.h"

#include <client_server_protocol/src/NetworkMessage.h>

namespace network_message_processor_impl
{

// Until the table lands every message is unexpected.
Permission PermissionChecker::checkPermission(const client_server_protocol::NetworkMessage& message) const
{
    Q_UNUSED(m_requesterId);
    Q_UNUSED(m_engine);
    return Permission(false, QStringLiteral("PermissionManager: Unexpected NetworkMessage: ") + message.toString());
}

} // namespace network_message_processor_impl
