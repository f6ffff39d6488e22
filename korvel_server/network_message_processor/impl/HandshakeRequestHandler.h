#pragma once

// Fixes a connection's protocol version. The server speaks exactly one version; a client of any
// other is told so and its connection keeps no version (-1), so it receives no events.

#include <network_message_processor/impl/RequestHandlerOf.h>

#include <client_server_protocol/src/ConnectionMessages.h>

namespace network_message_processor_impl
{

class HandshakeRequestHandler : public RequestHandlerOf<client_server_protocol::HandshakeRequest>
{
    Q_OBJECT

public:
    static constexpr qint16 kMinProtocolVersionSupportedByServer = 21;
    static constexpr qint16 kMaxProtocolVersionSupportedByServer = 21;

    using RequestHandlerOf::RequestHandlerOf;

    client_server_protocol::Response* handle() override;
};

} // namespace network_message_processor_impl
