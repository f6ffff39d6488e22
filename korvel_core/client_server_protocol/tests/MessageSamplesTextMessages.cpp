// Samples of the text message and synchronisation messages.
#include "MessageSamples.h"

#include <client_server_protocol/src/NetworkMessageClasses.h>

namespace message_samples
{
namespace
{
// Both timestamps are derived from the id, so messages with different ids also differ in time: id
// 9 gives 1765950000009 and 1765950000509. The room, type and markup stay fixed, which leaves the
// id and the text to tell two samples apart.
TextMessage textMessage(qint64 id, const QString& text)
{
    return TextMessage(id, 42, 5, 0, TextMessageType::Issue, TextMarkupType::TextMarkdown, text,
                       TextMessageProperties(), 1765950000000 + id, 1765950000500 + id);
}

// Uses the same time rule as textMessage(). The second argument has to be the id of a message in
// the same response for the pair to belong together, as attachment 7 does with message 9002.
Attachment attachment(qint64 id, qint64 textMessageId)
{
    return Attachment(id, textMessageId, 5, AttachmentState::ReadyForDownloadFromServerToClient, longText("report.pdf"),
                      123456, hex("da39a3ee5e6b4b0d3255bfef95601890afd80709"), AttachmentProperties(),
                      1765950000000 + id, 1765950000500 + id);
}
}

// Appends the samples in a fixed order. Where a request and its response both appear here, they
// share the first argument, the request id; the two groups at the end hold requests only.
void addTextMessageSamples(QList<Sample>& list)
{
    // One error object serves the refused responses below, so they differ by message class and
    // request id alone.
    const ResponseError refused(ResponseErrorCode::ClientError, longText("Text message not found"));

    add(list, new CreateTextMessageRequest(21, 5, 0, TextMessageType::Meeting, TextMarkupType::TextHtml,
                                           longText("<p>Hello</p>"), longBytes('p')));
    // The accepted case: the response carries the id of the new message instead of an error. The
    // cast passes a qint64 where the bare literal would be an int. The later requests that name a
    // message reuse 9001.
    add(list, new CreateTextMessageResponse(21, qint64(9001)));
    add(list, new UpdateTextMessageRequest(22, 9001, TextMessageType::Issue, TextMarkupType::TextMarkdown,
                                           longText("*edited*"), longBytes('q')));
    add(list, new UpdateTextMessageResponse(22, refused));
    add(list, new DeleteTextMessageRequest(23, 9001));
    add(list, new DeleteTextMessageResponse(23, refused));
    // The ids go in unsorted and with 7 twice, so the sample also covers how the set treats order
    // and repeats.
    add(list, new SendNudgeRequest(24, 5, FlatSet<qint64>{7, 3, 7}));
    add(list, new SendNudgeResponse(24, refused));
    // Both lists have two elements, one timestamp for each message id; keep the lengths equal when
    // adding an id.
    add(list, new SetTextMessagesReadTimestampsRequest(25, {9001, 9002}, {1765950000000, 1765950000001}));
    add(list, new SetTextMessagesReadTimestampsResponse(25, refused));
    add(list, new BroadcastTextMessageRequest(26, TextMessageBroadcastRecipients({42, 43}, false, {5}, true),
                                              TextMessageType::Regular, TextMarkupType::TextPlain,
                                              longText("To everyone"), longBytes('b')));
    add(list, new BroadcastTextMessageResponse(26, refused));
    add(list, new ClearChatHistoryRequest(27, 5, -1, TimeRange(1000, 2000)));
    add(list, new ClearChatHistoryResponse(27, refused));

    // Page size 10: a longer list reads as 10, so the catalogue's extra-element check holds.
    add(list, new SetIssueAssigneesRequest(51, 9001, FlatSet<qint64>{7, 3, 7}));
    add(list, new SetIssueAssigneesResponse(51, refused));
    {
        // The reaction is one four-byte UTF-8 sequence, which QString stores as two UTF-16 units,
        // so it covers text outside the basic plane. The reference is kept because two
        // expectations follow, and it is used before the next add, as growing a QList may move its
        // elements.
        Sample& sample = add(list, new SetTextMessageUserReactionRequest(52, 9001, QString::fromUtf8("\xF0\x9F\x91\x8D")));
        // With no elements at all, the first read to fail is the qint32 at index 0, and this is
        // the line it logs.
        sample.emptyListLog = QStringList{"\"Cannot read qint32 by index 0\""};
        // The text of a request without values, compared as a whole string: this class prints
        // m_requestId, while the ones below print requestId().
        sample.nullText = "SetTextMessageUserReactionRequest[m_requestId=0, m_textMessageId=-1, m_reactionUnicodeText=]";
    }
    add(list, new SetTextMessageUserReactionResponse(52, refused));
    // A single expectation can be set straight on the returned reference. The sample sends Meeting
    // while the null text shows Regular, so the sent value cannot be mistaken for the default; the
    // priority, issue type and issue status samples differ from their defaults in the same way.
    add(list, new SetTextMessageTypeRequest(53, 9001, TextMessageType::Meeting)).nullText
        = "SetTextMessageTypeRequest[requestId()=0, m_textMessageId=-1, m_textMessageType.name()=Regular]";
    add(list, new SetTextMessageTypeResponse(53, refused));
    add(list, new SetTextMessagePriorityRequest(54, 9001, TextMessagePriority::Critical)).nullText
        = "SetTextMessagePriorityRequest[requestId()=0, m_textMessageId=-1, m_textMessagePriority.name()=Normal]";
    add(list, new SetTextMessagePriorityResponse(54, refused));
    add(list, new SetIssueTypeRequest(55, 9001, IssueType::Bug)).nullText
        = "SetIssueTypeRequest[requestId()=0, m_textMessageId=-1, m_issueType.name()=Task]";
    add(list, new SetIssueTypeResponse(55, refused));
    add(list, new SetIssueStatusRequest(56, 9001, IssueStatus::InProgress)).nullText
        = "SetIssueStatusRequest[requestId()=0, m_textMessageId=-1, m_issueStatus.name()=Backlog]";
    add(list, new SetIssueStatusResponse(56, refused));
    add(list, new SetMeetingDateTimeDurationRequest(57, 9001, DateTimeDuration(1000, 60000))).nullText
        = "SetMeetingDateTimeDurationRequest[requestId()=0, m_textMessageId=-1, m_meetingDateTimeDuration.toDebugString()=DateTimeDuration[Null]]";
    add(list, new SetMeetingDateTimeDurationResponse(57, refused));

    add(list, new TextMessageSummaryChecksumsRequest(31, 10)).nullText
        = "TextMessageSummaryChecksumsRequest[isNull()=true, requestId()=0, m_textMessagesPerPage=0]";
    add(list, new TextMessageSummaryChecksumsResponse(31, QMap<qint64, QByteArray>{{5, longBytes('c', 20)}, {7, hex("ff")}}));
    // The defaults are not uniform: an unset room id prints as 0 here, an unset message id as -1
    // above.
    add(list, new TextMessagePagesRequest(32, 5, 10)).nullText
        = "TextMessagePagesRequest[isNull()=true, requestId()=0, m_roomId=0, m_textMessagesPerPage=0]";
    // The two pages join without a gap, 1 to 10 and 11 to 20, and their checksums differ.
    add(list, new TextMessagePagesResponse(32, 5, EntityPageList{EntityPage(1, 10, longBytes('p', 20)), EntityPage(11, 20, hex("0a1b"))}));
    // The larger bound comes first here, while the response below gives 10 before 30.
    add(list, new TextMessageIdToLastModifiedRequest(33, 5, EntityIdRange(50, 20)));
    add(list, new TextMessageIdToLastModifiedResponse(33, 5, EntityIdRange(10, 30),
                                                      EntityIdToLastModifiedMap{{10, 1765950000000}, {20, 1765950000001}}));
    add(list, new TextMessagesRequest(34, FlatSet<qint64>{9, 4, 9, 7}));
    // The messages are listed as 9, then 4, and id 7 from the request is absent: an answer need
    // not cover each id asked for.
    add(list, new TextMessagesResponse(34, TextMessageSet({textMessage(9, longText("nine")), textMessage(4, longText("four"))})));
    add(list, new LatestTextMessagesInRoomRequest(35, 5, 9000, 50));
    add(list, new LatestTextMessagesInRoomResponse(35, 5, TextMessageSet({textMessage(9002, longText("latest"))}),
                                                   AttachmentSet({attachment(7, 9002)})));
    add(list, new TextMessagesInRoomRequest(36, 5, 0, 9000, 20, TextMessagesInRoomRequest::Next));
    // The trailing map is keyed by message id, so its key 9003 has to match the message in the
    // set.
    add(list, new TextMessagesInRoomResponse(36, 5, 0, TextMessageSet({textMessage(9003, longText("slice"))}),
                                             AttachmentSet({attachment(8, 9003)}), QMap<qint64, int>{{9003, 4}}));

    // Samples of requests about users and rooms, without their responses. The hex text has 40
    // digits and so gives 20 bytes.
    add(list, new UsersToRoomsChartRequest(61, hex("da39a3ee5e6b4b0d3255bfef95601890afd80709")));
    add(list, new UsersByUserIdsRequest(62, FlatSet<qint64>{9, 4, 9}));
    add(list, new RoomsByRoomIdsRequest(63, FlatSet<qint64>{5, 6}));
    add(list, new UserPicturesChecksumRequest(64));
    add(list, new UserPictureRequest(65, 42, 1765950000000));
    add(list, new UserThumbnailsRequest(66, FlatSet<qint64>{42, 43}));

    // The attachment requests take the same kinds of arguments as their text message counterparts
    // above, which makes a mix-up of the two families easy when editing.
    add(list, new AttachmentSummaryChecksumsRequest(41, 10));
    add(list, new AttachmentPagesRequest(42, 5, 10));
    add(list, new AttachmentIdToLastModifiedRequest(43, 5, EntityIdRange(1, 99)));
    add(list, new AttachmentsRequest(44, FlatSet<qint64>{3, 1, 2}));
}
}
