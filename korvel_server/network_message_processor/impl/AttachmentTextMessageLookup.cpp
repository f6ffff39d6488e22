/*
 * Chooses between two TextMessageEngine lookups by the value of textMessageId and hands the result
 * back by value.
 */
#include "AttachmentTextMessageLookup.h"

#include <engine/Engine.h>
#include <engine/TextMessageEngine.h>

namespace network_message_processor_impl
{

TextMessage textMessageForNewAttachment(Engine* engine, qint64 requesterUserId, qint64 roomId, qint64 textMessageId)
{
    TextMessageEngine* messages = engine->textMessageEngine();
    // Only -1 itself selects the last message; 0 or -2 goes to the lookup by id below.
    if (textMessageId == -1)
        return messages->lastTextMessageByUserIdAndRoomId(requesterUserId, roomId);
    return messages->findTextMessageByTextMessageId(textMessageId);
}

} // namespace network_message_processor_impl
