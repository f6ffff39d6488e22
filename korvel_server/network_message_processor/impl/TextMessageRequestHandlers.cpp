/*
 * Answers the requests that read, post, edit and delete text messages, with the text message
 * engine doing the reading and storing. An edit loads the message, changes the loaded object,
 * marks it read by the requester and only then hands it to updateTextMessage, so a refusal before
 * that call leaves the stored message as it was. Posting and editing share two checks ahead of the
 * write: enumeration numbers first, then the size of the finished message. The room queries fetch
 * the messages first and then gather the attachments message by message.
 */
#include "RoutedRequestHandlers.h"
#include "TextMessageRequestHandlers.h"

#include <network_message_processor/impl/RoutedRequestHandlers.h>

#include <network_message_processor/impl/SessionRequestHandlerUtil.h>

#include <korvel_server_core/KorvelServer.h>

#include <client_server_protocol/src/SyncMessages.h>
#include <client_server_protocol/src/TextMessageMessages.h>
#include <client_server_protocol/src/impl/TextMessageSerializer.h>
#include <engine/AttachmentEngine.h>
#include <engine/Engine.h>
#include <engine/EngineErrorText.h>
#include <engine/TextMessageEngine.h>
#include <engine/UserToRoomRelationEngine.h>
#include <persistent_data_entities/AttachmentSet.h>
#include <persistent_data_entities/DiscussionChart.h>
#include <persistent_data_entities/EntityIdToLastModifiedMap.h>
#include <persistent_data_entities/TextMessage.h>
#include <persistent_data_entities/TextMessageSet.h>

using namespace client_server_protocol;

namespace network_message_processor_impl
{

namespace
{
// Clients often send no properties at all: those are the defaults, without the parse's log lines
// about the missing enumeration keys.
TextMessageProperties propertiesOf(const QByteArray& bytes)
{
    return bytes.isEmpty() ? TextMessageProperties() : TextMessageProperties::fromByteArray(bytes);
}
}

// The rooms come from the requester's own relations, not from the request, so the map has one
// entry for each of the requester's rooms and is empty for a user without rooms. The page size the
// client sends goes into each room's checksum call.
Response* TextMessageSummaryChecksumsRequestHandler::handle()
{
    Engine* engine = korvelServer()->engine();
    QMap<qint64, QByteArray> checksums;
    for (qint64 roomId : engine->userToRoomRelationEngine()->roomIdsByUserId(userId()))
        checksums.insert(roomId, engine->textMessageEngine()->textMessageSummaryChecksumByRoomId(
                                     roomId, m_request.entitiesPerPage()));
    return new TextMessageSummaryChecksumsResponse(m_request.requestId(), checksums);
}

// Room and range go back together with the map, so the answer says which part of the room it
// covers even when the map is empty.
Response* TextMessageIdToLastModifiedRequestHandler::handle()
{
    return new TextMessageIdToLastModifiedResponse(
        m_request.requestId(), m_request.roomId(), m_request.idRange(),
        korvelServer()->engine()->textMessageEngine()->textMessageIdToLastModifiedMap(m_request.roomId(),
                                                                                      m_request.idRange()));
}

// Two refusals come before the engine is asked to store anything, and a third follows if the
// engine gives back no id. The new id is the whole successful answer.
Response* CreateTextMessageRequestHandler::handle()
{
    if (hasOutOfTableEnumeration(m_request))
        return new CreateTextMessageResponse(m_request.requestId(), outOfTableEnumerationError(m_request.type()));
    QString tooLarge;
    // Built only to be measured and never stored: its id is 0 because the real one comes from
    // createTextMessage below. It takes the same request fields as that call, and a field added to
    // one has to be added to the other, or the size check measures a different message.
    const TextMessage candidate(0, userId(), m_request.roomId(), m_request.parentTextMessageId(),
                                m_request.textMessageType(), m_request.textMarkupType(), m_request.text(),
                                propertiesOf(m_request.properties()), 0, 0);
    // When the message does not fit, tooLarge holds the reason and becomes the error text. The
    // check has to stay ahead of createTextMessage, otherwise an oversized message would be stored
    // and then reported as refused.
    if (!TextMessageSerializer::fitsOneResponse(candidate, &tooLarge))
        return new CreateTextMessageResponse(m_request.requestId(), commonError(tooLarge));
    const qint64 textMessageId = korvelServer()->engine()->textMessageEngine()->createTextMessage(
        userId(), m_request.roomId(), m_request.parentTextMessageId(), m_request.textMessageType(),
        m_request.textMarkupType(), m_request.text(), propertiesOf(m_request.properties()));
    // The engine refused and logged why; an id without a stored message must not look posted.
    if (textMessageId == -1)
        return new CreateTextMessageResponse(m_request.requestId(), commonError(QStringLiteral("Cannot create text message")));
    return new CreateTextMessageResponse(m_request.requestId(), textMessageId);
}

// Merges the request into the stored message instead of building a new one, so whatever the
// request does not carry, such as the users' reactions, survives the edit.
Response* UpdateTextMessageRequestHandler::handle()
{
    if (hasOutOfTableEnumeration(m_request))
        return new UpdateTextMessageResponse(m_request.requestId(), outOfTableEnumerationError(m_request.type()));
    TextMessageEngine* messages = korvelServer()->engine()->textMessageEngine();
    TextMessage message = messages->findTextMessageByTextMessageId(m_request.textMessageId());
    if (message.isNull())
        return new UpdateTextMessageResponse(m_request.requestId(),
                                             commonError(EngineErrorText::textMessageNotFound(m_request.textMessageId())));
    message.setTextMessageType(m_request.textMessageType());
    message.setTextMarkupType(m_request.textMarkupType());
    message.setText(m_request.text());
    // Empty property bytes give default properties here, so an edit sent without properties sets
    // the six fields copied below to their defaults; it does not leave them as stored.
    const TextMessageProperties requested = propertiesOf(m_request.properties());
    // A reference into message: the setters below change message itself, and no setProperties call
    // is needed before it is stored. The fields are copied one by one because assigning requested
    // as a whole would also replace the reactions.
    TextMessageProperties& properties = message.properties();
    // The edit time is taken from the server's clock; a value sent in the request's properties is
    // ignored.
    properties.setLastEditedUtcMillis(currentUtcMillis());
    properties.setPriority(requested.priority());
    properties.setIssueType(requested.issueType());
    properties.setIssueStatus(requested.issueStatus());
    properties.setIssueAssignees(requested.issueAssignees());
    properties.setDateTimeDuration(requested.dateTimeDuration());
    properties.setRepliedToTextMessageId(requested.repliedToTextMessageId());
    message.markAsReadBy(userId());
    QString tooLarge;
    // Measured after all changes, because the merged message counts, with the stored reactions in
    // it, and not just the text that was sent. On refusal updateTextMessage is not reached.
    if (!TextMessageSerializer::fitsOneResponse(message, &tooLarge))
        return new UpdateTextMessageResponse(m_request.requestId(), commonError(tooLarge));
    messages->updateTextMessage(message);
    return new UpdateTextMessageResponse(m_request.requestId(), message.textMessageId());
}

// The id goes to the engine without a lookup first, and the response is built from the request id
// alone, so deleting the same message twice gets the same answer both times.
Response* DeleteTextMessageRequestHandler::handle()
{
    korvelServer()->engine()->textMessageEngine()->deleteTextMessage(m_request.textMessageId());
    return new DeleteTextMessageResponse(m_request.requestId());
}

// The request's set replaces the stored one as a whole: a user missing from it is no longer an
// assignee, and an empty set leaves none. The message type is not looked at or changed.
Response* SetIssueAssigneesRequestHandler::handle()
{
    TextMessageEngine* messages = korvelServer()->engine()->textMessageEngine();
    TextMessage message = messages->findTextMessageByTextMessageId(m_request.textMessageId());
    if (message.isNull())
        return new SetIssueAssigneesResponse(m_request.requestId(),
                                             commonError(EngineErrorText::textMessageNotFound(m_request.textMessageId())));
    message.properties().setIssueAssignees(m_request.issueAssigneesUserIds());
    message.markAsReadBy(userId());
    messages->updateTextMessage(message);
    return new SetIssueAssigneesResponse(m_request.requestId());
}

// Builds one page in three passes: the messages, then their attachments, then their comment
// counts. The later passes walk the found messages, so their cost grows with the page and not with
// the room.
void TextMessagesInRoomRequestHandler::start()
{
    Engine* engine = korvelServer()->engine();
    TextMessageEngine* messages = engine->textMessageEngine();
    // Any direction other than Next is read as previous.
    const bool isNext = m_request.direction() == TextMessagesInRoomRequest::Next;
    // A session with a web client key gets message heads from a single query that takes the
    // direction as a flag; the other clients get whole messages, with a separate query for each
    // direction. All three take the same room, parent, boundary and limit.
    const TextMessageSet found =
        !webClientKey().isEmpty()
            ? messages->selectTextMessageHeadsInRoom(m_request.roomId(), m_request.parentTextMessageId(),
                                                     m_request.boundaryTextMessageId(), m_request.maxTextMessagesLimit(),
                                                     isNext)
        : isNext ? messages->selectNextTextMessagesInRoom(m_request.roomId(), m_request.parentTextMessageId(),
                                                          m_request.boundaryTextMessageId(),
                                                          m_request.maxTextMessagesLimit())
                 : messages->selectPreviousTextMessagesInRoom(m_request.roomId(), m_request.parentTextMessageId(),
                                                              m_request.boundaryTextMessageId(),
                                                              m_request.maxTextMessagesLimit());
    QList<Attachment> attachments;
    for (const TextMessage& message : found.list())
        attachments << engine->attachmentEngine()->selectAttachmentsByTextMessageId(message.textMessageId()).list();
    // The chart is read once for the whole room and then asked for each message. A message without
    // comments still gets an entry: if the chart gives three ids for message 9 and none for
    // message 7, the map is 7 to 0 and 9 to 3.
    const DiscussionChart chart = messages->discussionChartByRoomId(m_request.roomId());
    QMap<qint64, int> commentCounts;
    for (const TextMessage& message : found.list())
        commentCounts.insert(message.textMessageId(), int(chart.discussionTextMessageIds(message.textMessageId()).size()));
    finalize(new TextMessagesInRoomResponse(m_request.requestId(), m_request.roomId(), m_request.parentTextMessageId(),
                                            found, AttachmentSet(attachments), commentCounts));
}

// The asked messages that exist in rooms the requester belongs to; the others are left out.
client_server_protocol::Response* TextMessagesRequestHandler::handle()
{
    return new client_server_protocol::TextMessagesResponse(
        m_request.requestId(),
        korvelServer()->engine()->textMessageEngine()->selectTextMessagesByTextMessageIdsForUser(m_request.ids(), userId()));
}

// The newest messages of a room above a given id, at most the limit, with their attachments.
client_server_protocol::Response* LatestTextMessagesInRoomRequestHandler::handle()
{
    Engine* engine = korvelServer()->engine();
    const TextMessageSet messages = engine->textMessageEngine()->selectLatestTextMessagesInRoom(
        m_request.roomId(), m_request.greaterThanTextMessageId(), m_request.maxTextMessagesLimit());
    // One flat list for all messages, filled by one lookup per message, so the limit on messages
    // also bounds the number of lookups.
    QList<Attachment> attachments;
    for (const TextMessage& message : messages.list())
        attachments += engine->attachmentEngine()->selectAttachmentsByTextMessageId(message.textMessageId()).list();
    return new client_server_protocol::LatestTextMessagesInRoomResponse(m_request.requestId(), m_request.roomId(), messages,
                                                                       AttachmentSet(attachments));
}

} // namespace network_message_processor_impl

#include "moc_TextMessageRequestHandlers.cpp"
