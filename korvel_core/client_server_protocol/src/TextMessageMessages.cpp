// Text messages, and the users, rooms and picture checksums fetched beside them: the parsers,
// writers and debug texts of the family's classes, from their field lists.
#include <client_server_protocol/src/TextMessageMessages.h>

#include <client_server_protocol/src/MessageFieldsImpl.h>
#include <client_server_protocol/src/impl/RoomSerializer.h>
#include <client_server_protocol/src/impl/UserSerializer.h>

#include <QDateTime>
#include <QDebug>

namespace client_server_protocol
{
namespace
{
// Used by SetTextMessageUserReactionRequest alone. Designated initializers must follow the order
// in which Form declares its members.
constexpr message_fields::Form kReactionForm{.nullLabel = "", .requestIdLabel = "m_requestId", .logsFirstUnread = true};
}

// The second argument picks the form that a class is parsed and printed with, so changing it
// alters logs and debug text. SetTextMessagesReadTimestampsRequest takes the two narrower macros
// because its fromArgs is written by hand below; the full macro would define that method twice.
KORVEL_DEFINE_MESSAGE(BroadcastTextMessageRequest, kUsualForm)
KORVEL_DEFINE_MESSAGE(BroadcastTextMessageResponse, kUsualForm)
KORVEL_DEFINE_MESSAGE(ClearChatHistoryRequest, kNoRequestIdEntry)
KORVEL_DEFINE_MESSAGE(ClearChatHistoryResponse, kUsualForm)
KORVEL_DEFINE_MESSAGE(CreateTextMessageRequest, kUsualForm)
KORVEL_DEFINE_MESSAGE(CreateTextMessageResponse, kUsualForm)
KORVEL_DEFINE_MESSAGE(DeleteTextMessageRequest, kNoRequestIdEntry)
KORVEL_DEFINE_MESSAGE(DeleteTextMessageResponse, kUsualForm)
KORVEL_DEFINE_MESSAGE(RoomsByRoomIdsRequest, kUsualForm)
KORVEL_DEFINE_MESSAGE(RoomsByRoomIdsResponse, kNoWireError)
KORVEL_DEFINE_MESSAGE(SendNudgeRequest, kUsualForm)
KORVEL_DEFINE_MESSAGE(SendNudgeResponse, kUsualForm)
KORVEL_DEFINE_MESSAGE(SetIssueAssigneesRequest, kUsualForm)
KORVEL_DEFINE_MESSAGE(SetIssueAssigneesResponse, kUsualForm)
KORVEL_DEFINE_MESSAGE(SetIssueStatusRequest, kNoNullEntry)
KORVEL_DEFINE_MESSAGE(SetIssueStatusResponse, kUsualForm)
KORVEL_DEFINE_MESSAGE(SetIssueTypeRequest, kNoNullEntry)
KORVEL_DEFINE_MESSAGE(SetIssueTypeResponse, kUsualForm)
KORVEL_DEFINE_MESSAGE(SetMeetingDateTimeDurationRequest, kNoNullEntry)
KORVEL_DEFINE_MESSAGE(SetMeetingDateTimeDurationResponse, kUsualForm)
KORVEL_DEFINE_MESSAGE(SetTextMessagePriorityRequest, kNoNullEntry)
KORVEL_DEFINE_MESSAGE(SetTextMessagePriorityResponse, kUsualForm)
KORVEL_DEFINE_MESSAGE(SetTextMessageTypeRequest, kNoNullEntry)
KORVEL_DEFINE_MESSAGE(SetTextMessageTypeResponse, kUsualForm)
KORVEL_DEFINE_MESSAGE(SetTextMessageUserReactionRequest, kReactionForm)
KORVEL_DEFINE_MESSAGE(SetTextMessageUserReactionResponse, kUsualForm)
KORVEL_DEFINE_TO_ARGS(SetTextMessagesReadTimestampsRequest, kUsualForm)
KORVEL_DEFINE_TO_STRING(SetTextMessagesReadTimestampsRequest, kUsualForm)
KORVEL_DEFINE_MESSAGE(SetTextMessagesReadTimestampsResponse, kUsualForm)
KORVEL_DEFINE_MESSAGE(UpdateTextMessageRequest, kUsualForm)
KORVEL_DEFINE_MESSAGE(UpdateTextMessageResponse, kUsualForm)
KORVEL_DEFINE_MESSAGE(UserPicturesChecksumRequest, kUsualForm)
KORVEL_DEFINE_MESSAGE(UserPicturesChecksumResponse, kNoWireError)
KORVEL_DEFINE_MESSAGE(UsersByUserIdsRequest, kUsualForm)
KORVEL_DEFINE_MESSAGE(UsersByUserIdsResponse, kNoWireError)

TimeRange ClearChatHistoryRequest::toLocalTimeTopLevelTextMessageCreatedTimeRange() const
{
    // Has to come first: a null request holds the defaults, age -1 and a null range, and would
    // otherwise be logged as having no source of truth.
    if (isNull())
        return TimeRange();
    // Only -1 means that no age was given. An age of 0 is a real one and selects everything up to
    // now.
    const bool hasAge = m_olderThanMillis != -1;
    const bool hasRange = !m_topLevelTextMessageCreatedTimeRange.isNull();
    if (!hasAge && !hasRange) {
        qCritical() << "No source of truth";
        return TimeRange();
    }
    // Neither source takes precedence over the other; the caller gets a null range and must check
    // for it.
    if (hasAge && hasRange) {
        qCritical() << "Two different sources of truth";
        return TimeRange();
    }
    if (hasRange)
        return m_topLevelTextMessageCreatedTimeRange;
    // With an age of 60000 and a clock at 1000000 the range is 0 to 940000. The clock is read on
    // every call, so repeated calls on one request can give different ends; keep the result where
    // one fixed bound is needed.
    return TimeRange(0, QDateTime::currentMSecsSinceEpoch() - m_olderThanMillis);
}

SetTextMessagesReadTimestampsRequest SetTextMessagesReadTimestampsRequest::fromArgs(const ArgList& args)
{
    // The shared parser handles the single fields, and the rule that spans both lists is checked
    // afterwards. A null request from a failed parse has two empty lists, so it passes the check
    // and is returned as it is.
    SetTextMessagesReadTimestampsRequest request =
        message_fields::Access::fromArgs<SetTextMessagesReadTimestampsRequest, kUsualForm>(args);
    // Three ids with no times pass, three ids with two times are refused, and so is one time
    // without ids. Code that pairs the lists by position relies on this.
    if (!request.m_readTimestamps.isEmpty() && request.m_readTimestamps.size() != request.m_textMessageIds.size()) {
        qCritical() << "Wrong readTimestamps size";
        return SetTextMessagesReadTimestampsRequest();
    }
    return request;
}
}
