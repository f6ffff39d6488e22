#pragma once

// The text message a new attachment joins: the given message, or for textMessageId -1 the
// requester's last message in the given room. The permission check and the CreateAttachment
// handler both resolve it here, so the -1 form is decided on the same message it is applied to.
// Main thread only, through the engine.

#include <persistent_data_entities/TextMessage.h>

class Engine;

namespace network_message_processor_impl
{

TextMessage textMessageForNewAttachment(Engine* engine, qint64 requesterUserId, qint64 roomId, qint64 textMessageId);

} // namespace network_message_processor_impl
