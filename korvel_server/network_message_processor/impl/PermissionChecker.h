#pragma once

// Whether one user may do what one client message asks: the single table from every type a
// logged-in client may send to its rule. Built for one check; watchers live only inside it.

#include <permission_watchers/Permission.h>

#include <QtGlobal>

class Engine;

namespace client_server_protocol
{
class NetworkMessage;
}

namespace network_message_processor_impl
{

class PermissionChecker
{
public:
    PermissionChecker(qint64 requesterId, Engine* engine) : m_requesterId(requesterId), m_engine(engine) {}

    Permission checkPermission(const client_server_protocol::NetworkMessage& message) const;

private:
    qint64 m_requesterId;
    Engine* m_engine;
};

} // namespace network_message_processor_impl
