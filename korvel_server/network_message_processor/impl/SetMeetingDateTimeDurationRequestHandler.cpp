/*
 * Lets updateTextMessageProperty put the sent date, time and duration into a message, and reports
 * the error that helper returns.
 */
#include "SetMeetingDateTimeDurationRequestHandler.h"

#include <network_message_processor/impl/RequestHandlerCreator.h>

#include <network_message_processor/impl/updateTextMessageProperty.h>
#include <persistent_data_entities/TextMessage.h>

using namespace client_server_protocol;

namespace network_message_processor_impl
{

Response* SetMeetingDateTimeDurationRequestHandler::handle()
{
    const DateTimeDuration duration = m_request.meetingDateTimeDuration();
    // The not-found text is built up front for the helper to use if the message id is unknown. The
    // lambda holds its own copy of the duration, independent of m_request.
    return new SetMeetingDateTimeDurationResponse(
        m_request.requestId(),
        updateTextMessageProperty(
            korvelServer(), m_request.textMessageId(), userId(),
            textMessageNotFoundWithoutFullStop(m_request.textMessageId()), TextMessageStamp::ReadByRequester,
            [duration](TextMessage& textMessage) { textMessage.properties().setDateTimeDuration(duration); }));
}

KORVEL_REQUEST_HANDLER(SetMeetingDateTimeDurationRequest)

} // namespace network_message_processor_impl
