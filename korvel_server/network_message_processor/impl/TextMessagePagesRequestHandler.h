#pragma once

// A room's message list cut into checksummed pages: the id to last-modified map is read here, the
// pages are cut and hashed on the global thread pool.

#include <network_message_processor/impl/RequestHandlerOf.h>

#include <client_server_protocol/src/SyncMessages.h>

namespace network_message_processor_impl
{

class TextMessagePagesRequestHandler : public RequestHandlerOf<client_server_protocol::TextMessagePagesRequest>
{
    Q_OBJECT

public:
    using RequestHandlerOf::RequestHandlerOf;

    void start() override;
};

} // namespace network_message_processor_impl
