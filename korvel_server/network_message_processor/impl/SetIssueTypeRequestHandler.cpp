/*
 * Refuses a request whose enumeration number is outside the table, then lets
 * updateTextMessageProperty change the message and reports the error it returns.
 */
#include "SetIssueTypeRequestHandler.h"

#include <network_message_processor/impl/RequestHandlerCreator.h>

#include <network_message_processor/impl/OutOfTableEnumerationRefusal.h>
#include <network_message_processor/impl/updateTextMessageProperty.h>
#include <persistent_data_entities/TextMessage.h>

using namespace client_server_protocol;

namespace network_message_processor_impl
{

Response* SetIssueTypeRequestHandler::handle()
{
    // Has to run before the update, so that a refused request neither changes the type nor marks
    // the message read.
    if (const auto refusal = outOfTableEnumerationRefusal(m_request))
        return new SetIssueTypeResponse(m_request.requestId(), *refusal);
    const auto issueType = m_request.issueType();
    // userId() is the requester, for whom the helper stamps the message as read.
    return new SetIssueTypeResponse(
        m_request.requestId(),
        updateTextMessageProperty(
            korvelServer(), m_request.textMessageId(), userId(),
            textMessageNotFoundWithoutFullStop(m_request.textMessageId()), TextMessageStamp::ReadByRequester,
            [issueType](TextMessage& textMessage) { textMessage.properties().setIssueType(issueType); }));
}

KORVEL_REQUEST_HANDLER(SetIssueTypeRequest)

} // namespace network_message_processor_impl
