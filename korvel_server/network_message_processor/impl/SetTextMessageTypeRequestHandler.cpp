/*
 * Checks the requested type, then describes the change as a callback that the shared update helper
 * applies to the message. The callback also fills in the properties that a new issue or meeting
 * needs.
 */
#include "SetTextMessageTypeRequestHandler.h"

#include <network_message_processor/impl/RequestHandlerCreator.h>

#include <network_message_processor/impl/OutOfTableEnumerationRefusal.h>
#include <network_message_processor/impl/updateTextMessageProperty.h>
#include <persistent_data_entities/TextMessage.h>
#include <QDateTime>

using namespace client_server_protocol;

namespace network_message_processor_impl
{

Response* SetTextMessageTypeRequestHandler::handle()
{
    if (const auto refusal = outOfTableEnumerationRefusal(m_request))
        return new SetTextMessageTypeResponse(m_request.requestId(), *refusal);
    // 30 minutes * 60 seconds * 1000 = 1800000 milliseconds.
    constexpr qint64 kMeetingDurationMillis = 1800000;
    const TextMessageType type = m_request.textMessageType();
    const qint64 requester = userId();
    // Captures by value, so the callback does not depend on the request or on this object.
    const auto change = [type, requester](TextMessage& textMessage) {
        textMessage.setTextMessageType(type);
        // The set is replaced, not extended: if users 5 and 6 were assigned and user 7 sends the
        // request, only 7 remains. A type that is neither an issue nor a meeting skips both
        // branches.
        if (type == TextMessageType::Issue)
            textMessage.properties().setIssueAssignees(FlatSet<qint64>({requester}));
        else if (type == TextMessageType::Meeting)
            textMessage.properties().setDateTimeDuration(
                DateTimeDuration(QDateTime::currentMSecsSinceEpoch(), kMeetingDurationMillis));
    };
    return new SetTextMessageTypeResponse(
        m_request.requestId(), updateTextMessageProperty(korvelServer(), m_request.textMessageId(), requester,
                                                         textMessageNotFoundWithoutFullStop(m_request.textMessageId()),
                                                         TextMessageStamp::ReadByRequester, change));
}

KORVEL_REQUEST_HANDLER(SetTextMessageTypeRequest)

} // namespace network_message_processor_impl
