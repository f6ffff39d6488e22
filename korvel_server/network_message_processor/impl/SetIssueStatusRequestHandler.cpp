/*
 * Refuses a request whose enumeration number is outside the table, then lets
 * updateTextMessageProperty change the message and reports the error it returns.
 */
#include "SetIssueStatusRequestHandler.h"

#include <network_message_processor/impl/RequestHandlerCreator.h>

#include <network_message_processor/impl/OutOfTableEnumerationRefusal.h>
#include <network_message_processor/impl/updateTextMessageProperty.h>
#include <persistent_data_entities/TextMessage.h>

using namespace client_server_protocol;

namespace network_message_processor_impl
{

Response* SetIssueStatusRequestHandler::handle()
{
    // Has to run before the update, so that a refused request leaves the message as it was.
    if (const auto refusal = outOfTableEnumerationRefusal(m_request))
        return new SetIssueStatusResponse(m_request.requestId(), *refusal);
    const auto issueStatus = m_request.issueStatus();
    // The lambda makes only the one change; finding the message and stamping it are left to the
    // helper.
    return new SetIssueStatusResponse(
        m_request.requestId(),
        updateTextMessageProperty(
            korvelServer(), m_request.textMessageId(), userId(),
            textMessageNotFoundWithoutFullStop(m_request.textMessageId()), TextMessageStamp::ReadByRequester,
            [issueStatus](TextMessage& textMessage) { textMessage.properties().setIssueStatus(issueStatus); }));
}

KORVEL_REQUEST_HANDLER(SetIssueStatusRequest)

} // namespace network_message_processor_impl
