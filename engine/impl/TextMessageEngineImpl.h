/*
 * Declares the message engine that keeps its data in Storage and reaches its sibling engines
 * through Engine. Public calls that change messages go through a few private steps: the do...
 * methods check and store in silence, and the methods around them send the events. Keeping the two
 * apart lets a batch store many messages and still announce them together. A new way of writing
 * should reuse those steps, so that the author and room checks are not bypassed.
 */
#pragma once

// The text message engine over the storage; see TextMessageEngine.h. No state of its own.

#include <engine/EngineEvent.h>
#include <engine/TextMessageEngine.h>

// Forward declarations are enough here, as this header holds only pointers to both; the source
// file includes the full types.
class Engine;
class Storage;

namespace engine_impl
{
// Q_OBJECT is needed for the signal below, and the source file includes the generated moc file at
// its end.
class TextMessageEngineImpl : public TextMessageEngine
{
    Q_OBJECT

public:
    // Both pointers are used without a null check, so they must be valid and outlive this object.
    TextMessageEngineImpl(Storage* storage, Engine* engine);

    qint64 nextTextMessageId() override;
    void createTextMessage(const TextMessage& textMessage) override;
    // Returns the new id, or -1 when the author or room is not stored.
    qint64 createTextMessage(qint64 userId, qint64 roomId, qint64 parentTextMessageId,
                             TextMessageType textMessageType, TextMarkupType textMarkupType, const QString& text,
                             const TextMessageProperties& properties) override;
    // Works in place even when the room changes; replies and attachments then follow the message.
    void updateTextMessage(const TextMessage& textMessage) override;
    // Unlike updateTextMessage, a stored message whose keys differ is deleted with its replies and
    // attachments and created anew.
    void createOrUpdateTextMessages(const QList<TextMessage>& textMessages) override;
    // Also deletes replies and attachments, with a deleted event for each message.
    void deleteTextMessage(qint64 textMessageId) override;
    void deleteTextMessagesByUserId(qint64 userId) override;
    void deleteTextMessagesByRoomId(qint64 roomId) override;
    void deleteTextMessagesByRoomIdAndTextMessageIdRange(qint64 roomId, const EntityIdRange& range) override;

    TextMessage findTextMessageByTextMessageId(qint64 textMessageId) override;
    TextMessage previousTextMessageInRoom(qint64 textMessageId) override;
    TextMessage latestTextMessageInRoom(qint64 roomId) override;
    TextMessage lastTextMessageByUserIdAndRoomId(qint64 userId, qint64 roomId) override;
    TextMessage lastTopLevelTextMessageInRoom(qint64 roomId) override;
    TextMessage lastTopLevelTextMessageByUserIdAndRoomId(qint64 userId, qint64 roomId) override;
    TextMessage lastTextMessageByUserIdInDiscussion(qint64 userId, qint64 topLevelTextMessageId) override;
    // Leaves out messages in rooms the user is not related to.
    TextMessageSet selectTextMessagesByTextMessageIdsForUser(const FlatSet<qint64>& textMessageIds,
                                                             qint64 userId) override;
    TextMessageSet selectTextMessagesByRoomIdsAndTextMessageType(const FlatSet<qint64>& roomIds,
                                                                 const TextMessageType& textMessageType) override;
    IssueChart issueChart(const IssueFilter& issueFilter) override;
    // Ordered by start time, earliest first.
    QList<qint64> meetingTextMessageIdsByUserId(qint64 userId) override;
    EntityIdToLastModifiedMap textMessageIdToLastModifiedMap(qint64 roomId, const EntityIdRange& range) override;
    EntityIdToLastModifiedMap textMessageIdToLastModifiedMap(qint64 roomId) override;
    DiscussionChart discussionChartByRoomId(qint64 roomId) override;
    // Empty for an unknown id and for a reply, as well as for a message without replies.
    FlatSet<qint64> discussionTextMessageIds(qint64 topLevelTextMessageId) override;
    FlatSet<qint64> discussionParticipantUserIds(qint64 topLevelTextMessageId) override;
    QByteArray textMessageSummaryChecksumByRoomId(qint64 roomId, int textMessagesPerPage) override;
    TextMessageSet selectLatestTextMessagesInRoom(qint64 roomId, qint64 greaterThanTextMessageId,
                                                  int maxTextMessagesLimit) override;
    TextMessageSet selectPreviousTextMessagesInRoom(qint64 roomId, qint64 parentTextMessageId, qint64 textMessageId,
                                                    int limit) override;
    TextMessageSet selectNextTextMessagesInRoom(qint64 roomId, qint64 parentTextMessageId, qint64 textMessageId,
                                                int limit) override;
    TextMessageSet selectTextMessageHeadsInRoom(qint64 roomId, qint64 parentTextMessageId, qint64 textMessageId,
                                                int limit, bool isNext) override;
    qint64 textSizeOfTextMessages(const FlatSet<qint64>& textMessageIds) override;
    QList<std::pair<TextMessage, std::optional<QByteArray>>> readTextMessageHeads(const FlatSet<qint64>& textMessageIds,
                                                                             qint64 maxTextBytes) override;
    bool readTextMessageTextPieces(qint64 textMessageId, qsizetype pieceBytes,
                                   const std::function<bool(QByteArrayView)>& piece) override;
    // Keys are message ids and values are read times, which are limited to the span from 0 to now.
    void setTextMessagesReadTimestamps(qint64 readerUserId, const QMap<qint64, qint64>& readTimestamps) override;
    UnreadTextMessagesSummary unreadTextMessagesSummaryByUserId(qint64 userId) override;
    void setTextMessageReadTimestampsByTextMessageIds(const FlatSet<qint64>& textMessageIds,
                                                      qint64 readerUserId) override;
    void setReadTimestampsForUnreadTextMessagesInRoom(qint64 roomId, qint64 readerUserId) override;
    FlatSet<qint64> selectUserIdsWhoCreatedTextMessagesInRoom(qint64 roomId) override;
    qint64 textMessageCount() override;

signals:
    // With a direct connection a slot runs inside the emit, before the calling method has
    // finished. During a move or a cascading delete it can therefore run while part of the
    // discussion is still waiting its turn.
    void engineEvent(const EngineEvent& event);

private:
    // False (logged) when the message's author or room is not stored.
    bool authorAndRoomExist(const TextMessage& textMessage);
    // Checks and stores the message as passed; emits nothing. False when refused (logged).
    bool doCreateTextMessage(const TextMessage& textMessage);
    // Checks and replaces the stored message of that id, in place; emits nothing. False when
    // refused (logged); otherwise oldTextMessage is the message as stored before.
    bool doUpdateTextMessage(const TextMessage& textMessage, TextMessage* oldTextMessage);
    // doCreateTextMessage, then the created event; true when the message was stored.
    bool createAndAnnounce(const TextMessage& textMessage);
    // After a message changed room: its attachments and its replies (each with its attachments)
    // follow it there, each move announced.
    void moveDiscussionToRoomOf(const TextMessage& textMessage, const TextMessage& oldTextMessage);
    // Call it only after the message row has its new room.
    void moveAttachmentsAlong(qint64 textMessageId);
    // Deletes one by one through deleteTextMessage, so replies and attachments go too.
    void deleteEach(const FlatSet<qint64>& textMessageIds);

    // Neither object is deleted by this class.
    Storage* m_storage;
    Engine* m_engine;
};
}
