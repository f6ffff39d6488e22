#pragma once

// Text messages: posting (the main road of every client; the thin handler leaves validation,
// storing and the announcement to the text message sub-engine, whose event carries the message to
// the room), editing, deleting, issue assignees, and the synchronisation questions about a room's
// messages. TextMessagesInRoom builds its answer inside start and hands it over before start
// returns; for the web layer its messages come without their texts, which the web layer reads a
// few at a time as it writes its answer, so a room's texts are never all held at once. A type or markup number outside its table is refused before anything changes. Main
// thread only; every handler completes in the turn that started it.

#include <network_message_processor/impl/RequestHandlerOf.h>

#include <client_server_protocol/src/SyncMessages.h>
#include <client_server_protocol/src/TextMessageMessages.h>

namespace network_message_processor_impl
{

class TextMessagesInRoomRequestHandler : public RequestHandlerOf<client_server_protocol::TextMessagesInRoomRequest>
{
    Q_OBJECT
public:
    using RequestHandlerOf::RequestHandlerOf;
    void start() override;
};

} // namespace network_message_processor_impl
