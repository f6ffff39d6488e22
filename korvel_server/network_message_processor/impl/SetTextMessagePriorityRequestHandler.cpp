/*
 * Checks the requested priority, then lets the shared message update helper apply it through a
 * small callback.
 */
#include "SetTextMessagePriorityRequestHandler.h"

#include <network_message_processor/impl/RequestHandlerCreator.h>

#include <network_message_processor/impl/OutOfTableEnumerationRefusal.h>
#include <network_message_processor/impl/updateTextMessageProperty.h>
#include <persistent_data_entities/TextMessage.h>

using namespace client_server_protocol;

namespace network_message_processor_impl
{

Response* SetTextMessagePriorityRequestHandler::handle()
{
    // The check comes first, so a refused value never reaches the message. The refusal is
    // dereferenced only in this branch, where it is known to exist.
    if (const auto refusal = outOfTableEnumerationRefusal(m_request))
        return new SetTextMessagePriorityResponse(m_request.requestId(), *refusal);
    const auto priority = m_request.textMessagePriority();
    // The helper's result takes the place the refusal has above, so a message that is not found is
    // reported through the same response type.
    return new SetTextMessagePriorityResponse(
        m_request.requestId(),
        updateTextMessageProperty(
            korvelServer(), m_request.textMessageId(), userId(),
            textMessageNotFoundWithoutFullStop(m_request.textMessageId()), TextMessageStamp::ReadByRequester,
            [priority](TextMessage& textMessage) { textMessage.properties().setPriority(priority); }));
}

KORVEL_REQUEST_HANDLER(SetTextMessagePriorityRequest)

} // namespace network_message_processor_impl
