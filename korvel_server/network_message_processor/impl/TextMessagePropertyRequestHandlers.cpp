// The properties of one text message: reactions, type, priority, issue type and status, a meeting's
// time. Main thread only.

#include "RoutedRequestHandlers.h"

#include <network_message_processor/impl/OutOfTableEnumerationRefusal.h>
#include <network_message_processor/impl/updateTextMessageProperty.h>

#include <engine/EngineErrorText.h>
#include <persistent_data_entities/TextMessage.h>

#include <QDateTime>

using namespace client_server_protocol;

namespace network_message_processor_impl
{
namespace
{
// An enumerated property (priority, issue type, issue status): a number outside its table is
// refused, otherwise the property is set and the message marked read by the requester.
template <typename ResponseClass, typename RequestClass>
Response* setEnumeratedProperty(const RequestHandler& handler, const RequestClass& request,
                                const std::function<void(TextMessage&)>& change)
{
    if (const auto refusal = outOfTableEnumerationRefusal(request))
        return new ResponseClass(request.requestId(), *refusal);
    const qint64 id = request.textMessageId();
    return new ResponseClass(request.requestId(),
                             updateTextMessageProperty(handler.korvelServer(), id, handler.userId(),
                                                       textMessageNotFoundWithoutFullStop(id),
                                                       TextMessageStamp::ReadByRequester, change));
}
} // namespace

// Sets, replaces or (with an empty text) removes the requester's reaction to a message; only the
// last-modified time is stamped, and the message is rewritten also when nothing changed.
Response* SetTextMessageUserReactionRequestHandler::handle()
{
    const QString reaction = m_request.reactionUnicodeText();
    const qint64 requester = userId();
    return new SetTextMessageUserReactionResponse(
        m_request.requestId(),
        updateTextMessageProperty(korvelServer(), m_request.textMessageId(), requester,
                                  EngineErrorText::textMessageNotFound(m_request.textMessageId()),
                                  TextMessageStamp::LastModifiedOnly, [&](TextMessage& textMessage) {
                                      textMessage.properties().textMessageUserReactions().setReaction(requester,
                                                                                                      reaction);
                                  }));
}

// Turns a message into a regular message, an issue (whose only assignee becomes the requester) or
// a meeting (of 30 minutes from now), and marks it read by the requester. A message turned back
// into a regular one keeps its issue and meeting properties.
Response* SetTextMessageTypeRequestHandler::handle()
{
    if (const auto refusal = outOfTableEnumerationRefusal(m_request))
        return new SetTextMessageTypeResponse(m_request.requestId(), *refusal);
    constexpr qint64 kMeetingDurationMillis = 1800000;
    const TextMessageType type = m_request.textMessageType();
    const qint64 requester = userId();
    const auto change = [type, requester](TextMessage& textMessage) {
        textMessage.setTextMessageType(type);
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

// Sets the priority of a message.
Response* SetTextMessagePriorityRequestHandler::handle()
{
    const auto value = m_request.textMessagePriority();
    return setEnumeratedProperty<SetTextMessagePriorityResponse>(
        *this, m_request, [value](TextMessage& textMessage) { textMessage.properties().setPriority(value); });
}

// Sets the issue type of a message.
Response* SetIssueTypeRequestHandler::handle()
{
    const auto value = m_request.issueType();
    return setEnumeratedProperty<SetIssueTypeResponse>(
        *this, m_request, [value](TextMessage& textMessage) { textMessage.properties().setIssueType(value); });
}

// Sets the issue status of a message.
Response* SetIssueStatusRequestHandler::handle()
{
    const auto value = m_request.issueStatus();
    return setEnumeratedProperty<SetIssueStatusResponse>(
        *this, m_request, [value](TextMessage& textMessage) { textMessage.properties().setIssueStatus(value); });
}

// Sets the meeting time of a message and marks it read by the requester
// (updateTextMessageProperty).
Response* SetMeetingDateTimeDurationRequestHandler::handle()
{
    const DateTimeDuration duration = m_request.meetingDateTimeDuration();
    return new SetMeetingDateTimeDurationResponse(
        m_request.requestId(),
        updateTextMessageProperty(
            korvelServer(), m_request.textMessageId(), userId(),
            textMessageNotFoundWithoutFullStop(m_request.textMessageId()), TextMessageStamp::ReadByRequester,
            [duration](TextMessage& textMessage) { textMessage.properties().setDateTimeDuration(duration); }));
}

} // namespace network_message_processor_impl
