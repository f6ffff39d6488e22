#pragma once

// Text messages: top-level messages, the replies of a discussion under a top-level message,
// issues and meetings. Creation (complete, or from parts for a client's new message), update in
// place, bulk create-or-update, deletion with the discussion and the attachments, and the reads
// that forward one storage query. The engine checks existence only (a free id, a stored author
// and room); membership, parents and issue or meeting rules are the caller's.
// Main thread only; see Engine.h for the rules every sub-engine follows.

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>

#include <persistent_data_entities/FlatSet.h>

#include <functional>
#include <optional>
#include <utility>

class DiscussionChart;
class EntityIdRange;
class EntityIdToLastModifiedMap;
class IssueChart;
class IssueFilter;
class TextMarkupType;
class TextMessage;
class TextMessageProperties;
class TextMessageSet;
class TextMessageType;
class UnreadTextMessagesSummary;

class TextMessageEngine : public QObject
{
public:
    explicit TextMessageEngine(QObject* parent);

    // Consumes one id of the storage's counter, whether or not a message is then stored under it.
    virtual qint64 nextTextMessageId() = 0;
    // Stored exactly as passed; refused when the id is taken or the author or room is missing.
    virtual void createTextMessage(const TextMessage& textMessage) = 0;
    // A client's new message: a fresh id, created, modified and edited now, read by its author
    // alone. The new id, or -1 when the message was refused (the id taken stays consumed).
    virtual qint64 createTextMessage(qint64 userId, qint64 roomId, qint64 parentTextMessageId,
                                     TextMessageType textMessageType, TextMarkupType textMarkupType,
                                     const QString& text, const TextMessageProperties& properties) = 0;
    // Replaces the stored message of that id as passed (the caller stamps the times). A new
    // author, room or parent moves the message in place once the author and room are found; a
    // message that changes room takes its attachments and its replies (with theirs) along.
    virtual void updateTextMessage(const TextMessage& textMessage) = 0;
    // Stored messages with equal keys are updated; one whose keys changed is deleted and created
    // anew; the others are created. One created and then one updated event for the whole list.
    virtual void createOrUpdateTextMessages(const QList<TextMessage>& textMessages) = 0;
    // With its replies and the attachments of each, each announced as it goes.
    virtual void deleteTextMessage(qint64 textMessageId) = 0;
    // deleteTextMessage for each id, ascending, the list taken once before the first deletion.
    virtual void deleteTextMessagesByUserId(qint64 userId) = 0;
    virtual void deleteTextMessagesByRoomId(qint64 roomId) = 0;
    virtual void deleteTextMessagesByRoomIdAndTextMessageIdRange(qint64 roomId, const EntityIdRange& range) = 0;

    virtual TextMessage findTextMessageByTextMessageId(qint64 textMessageId) = 0;
    // The message of the next smaller id in its room, replies counted; null for the oldest.
    virtual TextMessage previousTextMessageInRoom(qint64 textMessageId) = 0;
    virtual TextMessage latestTextMessageInRoom(qint64 roomId) = 0;
    virtual TextMessage lastTextMessageByUserIdAndRoomId(qint64 userId, qint64 roomId) = 0;
    virtual TextMessage lastTopLevelTextMessageInRoom(qint64 roomId) = 0;
    virtual TextMessage lastTopLevelTextMessageByUserIdAndRoomId(qint64 userId, qint64 roomId) = 0;
    // The thread's top-level message counts as the user's when no later reply of the user exists.
    virtual TextMessage lastTextMessageByUserIdInDiscussion(qint64 userId, qint64 topLevelTextMessageId) = 0;
    // Only the messages of rooms the user is a member of.
    virtual TextMessageSet selectTextMessagesByTextMessageIdsForUser(const FlatSet<qint64>& textMessageIds,
                                                                     qint64 userId) = 0;
    virtual TextMessageSet selectTextMessagesByRoomIdsAndTextMessageType(const FlatSet<qint64>& roomIds,
                                                                         const TextMessageType& textMessageType) = 0;
    virtual IssueChart issueChart(const IssueFilter& issueFilter) = 0;
    // The meetings of the user's rooms, by their start time.
    virtual QList<qint64> meetingTextMessageIdsByUserId(qint64 userId) = 0;
    virtual EntityIdToLastModifiedMap textMessageIdToLastModifiedMap(qint64 roomId, const EntityIdRange& range) = 0;
    virtual EntityIdToLastModifiedMap textMessageIdToLastModifiedMap(qint64 roomId) = 0;
    virtual DiscussionChart discussionChartByRoomId(qint64 roomId) = 0;
    // The replies under a top-level message; empty, and logged, for a reply or a missing message.
    virtual FlatSet<qint64> discussionTextMessageIds(qint64 topLevelTextMessageId) = 0;
    // The authors of the replies.
    virtual FlatSet<qint64> discussionParticipantUserIds(qint64 topLevelTextMessageId) = 0;
    virtual QByteArray textMessageSummaryChecksumByRoomId(qint64 roomId, int textMessagesPerPage) = 0;
    virtual TextMessageSet selectLatestTextMessagesInRoom(qint64 roomId, qint64 greaterThanTextMessageId,
                                                          int maxTextMessagesLimit) = 0;
    virtual TextMessageSet selectPreviousTextMessagesInRoom(qint64 roomId, qint64 parentTextMessageId,
                                                            qint64 textMessageId, int limit) = 0;
    virtual TextMessageSet selectNextTextMessagesInRoom(qint64 roomId, qint64 parentTextMessageId,
                                                        qint64 textMessageId, int limit) = 0;
    // The storage's selectTextMessageHeadsInRoom, textSizeOfTextMessages, readTextMessageHeads and
    // readTextMessageTextPieces: a room's answer read a few heads and one text at a time.
    virtual TextMessageSet selectTextMessageHeadsInRoom(qint64 roomId, qint64 parentTextMessageId,
                                                        qint64 textMessageId, int limit, bool isNext) = 0;
    virtual qint64 textSizeOfTextMessages(const FlatSet<qint64>& textMessageIds) = 0;
    virtual QList<std::pair<TextMessage, std::optional<QByteArray>>> readTextMessageHeads(
        const FlatSet<qint64>& textMessageIds, qint64 maxTextBytes) = 0;
    virtual bool readTextMessageTextPieces(qint64 textMessageId, qsizetype pieceBytes,
                                           const std::function<bool(QByteArrayView)>& piece) = 0;
    // The read marks a client reports with its own times, each limited to [0, now], only in the
    // reader's rooms; one updated event, no local data item.
    virtual void setTextMessagesReadTimestamps(qint64 readerUserId, const QMap<qint64, qint64>& readTimestamps) = 0;
    virtual UnreadTextMessagesSummary unreadTextMessagesSummaryByUserId(qint64 userId) = 0;
    // Marked read now, recorded as local data items, announced as one marked-as-read event (also
    // for no message). Neither the messages nor the reader's memberships are checked.
    virtual void setTextMessageReadTimestampsByTextMessageIds(const FlatSet<qint64>& textMessageIds,
                                                              qint64 readerUserId) = 0;
    virtual void setReadTimestampsForUnreadTextMessagesInRoom(qint64 roomId, qint64 readerUserId) = 0;
    virtual FlatSet<qint64> selectUserIdsWhoCreatedTextMessagesInRoom(qint64 roomId) = 0;
    virtual qint64 textMessageCount() = 0;
};
