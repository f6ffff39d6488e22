#pragma once

// Whether one user may do what one client message asks, by the rule the route table
// (RequestRoutes.h) gives its type: always granted, Active administrators only, a permission
// watcher built from the message's fields, or the requester's own resource. Built for one check; watchers live only
// inside it, and nothing is cached between checks. Any other type (the session-less requests,
// responses, events) is unexpected: logged as a warning and denied with "PermissionManager: ".
//
// A requester who is not Active (in the moment between his suspension and the end of his
// sessions) is denied every watched and administrators-only type: with the watcher's own denial
// where it gives one, else "UserStatus must be active.".
//
// Main thread only, like the engine; never throws on missing data.

#include <network_message_processor/impl/RequestRoutes.h>
#include <permission_watchers/Permission.h>

#include <client_server_protocol/src/NetworkMessageType.h>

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

    // Which kind of rule the route table gives a type.
    using Rule = PermissionRule;
    static Rule ruleOf(client_server_protocol::NetworkMessageType type);

private:
    qint64 m_requesterId;
    Engine* m_engine;
};

} // namespace network_message_processor_impl
