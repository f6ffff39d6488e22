/*
 * Applies the rules for text messages on top of the DAOs: it checks that author and room exist,
 * writes the row, takes replies and attachments along when a message changes room or is deleted,
 * and reports through engineEvent. Creating and updating each have a silent step that checks and
 * stores, wrapped by methods that choose how to announce: one message at a time or a whole batch.
 * A refusal is logged, and no created or updated event is sent for that message. Events follow the
 * write they report, so a listener that reads the storage finds the new state. Many of the getters
 * pass straight through to the DAO.
 */
#include <engine/impl/TextMessageEngineImpl.h>

#include <engine/AttachmentEngine.h>
#include <engine/LocalDataItemEngine.h>
#include <engine/RoomEngine.h>
#include <engine/UserToRoomRelationEngine.h>
#include <engine/Engine.h>
#include <engine/EngineErrorText.h>
#include <engine/EngineEvents.h>
#include <engine/impl/EngineLog.h>

#include <storage/AttachmentDao.h>
#include <storage/RoomDao.h>
#include <storage/Storage.h>
#include <storage/TextMessageDao.h>
#include <storage/UserDao.h>

#include <persistent_data_entities/AttachmentSet.h>
#include <persistent_data_entities/DiscussionChart.h>
#include <persistent_data_entities/EntityIdRange.h>
#include <persistent_data_entities/EntityIdToLastModifiedMap.h>
#include <persistent_data_entities/IssueChart.h>
#include <persistent_data_entities/IssueFilter.h>
#include <persistent_data_entities/Room.h>
#include <persistent_data_entities/RoomSet.h>
#include <persistent_data_entities/TextMessageSet.h>
#include <persistent_data_entities/UnreadTextMessagesSummary.h>
#include <persistent_data_entities/User.h>

#include <QDateTime>
#include <QMap>

#include <algorithm>
#include <iterator>

namespace engine_impl
{
TextMessageEngineImpl::TextMessageEngineImpl(Storage* storage, Engine* engine)
    : TextMessageEngine(engine), m_storage(storage), m_engine(engine)
{
}

qint64 TextMessageEngineImpl::nextTextMessageId()
{
    return m_storage->textMessageDao()->nextTextMessageId();
}

// Runs before the write in both doCreateTextMessage and doUpdateTextMessage, so a message that
// names an unknown author or room leaves the storage as it was. The author is looked up first:
// when both are missing, only the author is logged.
bool TextMessageEngineImpl::authorAndRoomExist(const TextMessage& textMessage)
{
    if (m_storage->userDao()->findUserByUserId(textMessage.userId()).isNull()) {
        engineCritical() << EngineErrorText::userNotFound(textMessage.userId());
        return false;
    }
    if (m_storage->roomDao()->findRoomByRoomId(textMessage.roomId()).isNull()) {
        engineCritical() << EngineErrorText::roomNotFound(textMessage.roomId());
        return false;
    }
    return true;
}

// An id that is already stored is refused, not overwritten; a caller that wants to replace a
// message has to update it, or delete it first as createOrUpdateTextMessages does. The event is
// left to the caller, because a batch sends a single one for many messages.
bool TextMessageEngineImpl::doCreateTextMessage(const TextMessage& textMessage)
{
    TextMessageDao* dao = m_storage->textMessageDao();
    if (!dao->findTextMessageByTextMessageId(textMessage.textMessageId()).isNull()) {
        engineCritical() << EngineErrorText::textMessageAlreadyExists(textMessage.textMessageId());
        return false;
    }
    if (!authorAndRoomExist(textMessage))
        return false;
    dao->insertTextMessage(textMessage);
    return true;
}

bool TextMessageEngineImpl::createAndAnnounce(const TextMessage& textMessage)
{
    if (!doCreateTextMessage(textMessage)) {
        engineDebug() << "doCreateTextMessage failed";
        return false;
    }
    // The flag is true for a message created on its own and false for the batch in
    // createOrUpdateTextMessages, so a listener can tell the two apart.
    emit engineEvent(TextMessagesCreatedEngineEvent(TextMessageSet({textMessage}), true));
    return true;
}

// Takes a message whose id, times and properties are already set and stores them as they are. The
// result is dropped here, so the caller learns of a refusal only from the log and the absent
// event.
void TextMessageEngineImpl::createTextMessage(const TextMessage& textMessage)
{
    createAndAnnounce(textMessage);
}

// Builds the message from its parts. The clock is read once, so the creation, last-modified and
// last-edited times and the author's read time all agree: with userId 7 and now = 5000, all four
// are 5000 and the read timestamps hold just 7 -> 5000. Returns the new id, or -1 when the message
// was refused.
qint64 TextMessageEngineImpl::createTextMessage(qint64 userId, qint64 roomId, qint64 parentTextMessageId,
                                                TextMessageType textMessageType, TextMarkupType textMarkupType,
                                                const QString& text, const TextMessageProperties& properties)
{
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    TextMessageProperties adjusted = properties;
    adjusted.setLastEditedUtcMillis(now);
    // The author has read it, nobody else yet, whatever the caller passed.
    adjusted.textMessageReadTimestamps().clear();
    adjusted.textMessageReadTimestamps().insert(userId, now);
    const qint64 textMessageId = nextTextMessageId();
    const TextMessage textMessage(textMessageId, userId, roomId, parentTextMessageId, textMessageType, textMarkupType,
                                  text, adjusted, now, now);
    // A refused message has no id to report: the caller answers with an error, not "created".
    return createAndAnnounce(textMessage) ? textMessageId : -1;
}

// The stored message is read before the write because its former values cannot be fetched
// afterwards, and callers need them for the updated event. oldTextMessage must point to a message;
// it is filled only on success and left untouched on a refusal. Changed keys are not refused here:
// each caller compares them itself.
bool TextMessageEngineImpl::doUpdateTextMessage(const TextMessage& textMessage, TextMessage* oldTextMessage)
{
    TextMessageDao* dao = m_storage->textMessageDao();
    const TextMessage stored = dao->findTextMessageByTextMessageId(textMessage.textMessageId());
    if (stored.isNull()) {
        engineCritical() << EngineErrorText::textMessageNotFound(textMessage.textMessageId());
        return false;
    }
    if (!authorAndRoomExist(textMessage))
        return false;
    dao->updateTextMessage(textMessage);
    *oldTextMessage = stored;
    return true;
}

void TextMessageEngineImpl::updateTextMessage(const TextMessage& textMessage)
{
    // Keys that changed move the row in place, after the new author and room are found: nothing
    // is deleted, so no reply, attachment or attachment file is lost, and a refusal keeps the
    // message as it was.
    TextMessage oldTextMessage;
    if (!doUpdateTextMessage(textMessage, &oldTextMessage))
        return;
    // The row is already in its new room at this point, and its own event is sent last. Moving
    // message 10 with replies 11 and 12 from room 1 to room 2 announces the two replies first and
    // then 10. A key change that leaves the room alone gets the warning but moves nothing else.
    if (!oldTextMessage.hasEqualDatabaseKeys(textMessage)) {
        engineWarning() << "TextMessage database keys or parent changed";
        if (textMessage.roomId() != oldTextMessage.roomId())
            moveDiscussionToRoomOf(textMessage, oldTextMessage);
    }
    emit engineEvent(TextMessagesUpdatedEngineEvent(TextMessageSet({textMessage}), TextMessageSet({oldTextMessage})));
}

void TextMessageEngineImpl::moveDiscussionToRoomOf(const TextMessage& textMessage, const TextMessage& oldTextMessage)
{
    TextMessageDao* dao = m_storage->textMessageDao();
    // Only a message that was top-level before the update brings replies along. A reply that
    // changes room takes just its own attachments, through the last line of this method.
    if (!oldTextMessage.isInDiscussion()) {
        // Asked for by the old room, since so far only the message itself has been given the new
        // room id and its replies still have to be found where they were.
        const FlatSet<qint64> replyIds =
            dao->discussionChartByRoomId(oldTextMessage.roomId()).discussionTextMessageIds(oldTextMessage.textMessageId());
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        for (const qint64 replyId : replyIds) {
            const TextMessage reply = dao->findTextMessageByTextMessageId(replyId);
            // A reply that is gone, or that no longer sits in the old room, is left as it is.
            if (reply.isNull() || reply.roomId() != oldTextMessage.roomId())
                continue;
            // Only the room and the last-modified time change. Author, parent, types, text,
            // properties and creation time are carried over, so the reply stays in the same
            // discussion. One value of now serves all the replies moved in this call.
            const TextMessage moved(replyId, reply.userId(), textMessage.roomId(), reply.parentTextMessageId(),
                                    reply.textMessageType(), reply.textMarkupType(), reply.text(), reply.properties(),
                                    reply.createdUtcMillis(), now);
            dao->updateTextMessage(moved);
            // The order matters: the reply's row is updated first, then its attachments follow,
            // and only then do listeners hear of it.
            moveAttachmentsAlong(replyId);
            emit engineEvent(TextMessagesUpdatedEngineEvent(TextMessageSet({moved}), TextMessageSet({reply})));
        }
    }
    moveAttachmentsAlong(textMessage.textMessageId());
}

// Each attachment is "moved" to the message it already belongs to. The call passes ids only and no
// room, so the message row must have its new room before this runs. The work goes through the
// attachment engine, not the DAO.
void TextMessageEngineImpl::moveAttachmentsAlong(qint64 textMessageId)
{
    const AttachmentSet attachments = m_storage->attachmentDao()->selectAttachmentsByTextMessageId(textMessageId);
    for (const Attachment& attachment : attachments.list())
        m_engine->attachmentEngine()->moveAttachmentToAnotherTextMessage(attachment.attachmentId(), textMessageId);
}

// Handles each entry on its own, so one refused message does not stop the rest, and collects the
// results to send at most one created and one updated event after the loop. The storage is read
// anew for each entry: an unknown id listed twice is created by its first entry and, if the keys
// match, updated by the second, and then appears in both events.
void TextMessageEngineImpl::createOrUpdateTextMessages(const QList<TextMessage>& textMessages)
{
    QMap<qint64, TextMessage> created;
    QMap<qint64, TextMessage> updated;
    QMap<qint64, TextMessage> old;
    for (const TextMessage& textMessage : textMessages) {
        const qint64 textMessageId = textMessage.textMessageId();
        const TextMessage stored = findTextMessageByTextMessageId(textMessageId);
        // With equal keys the row is updated in place and its replies and attachments stay. With
        // other keys the message goes through deleteTextMessage, which takes replies and
        // attachments too and sends its own deleted events at once, ahead of the batch events
        // below.
        if (!stored.isNull() && stored.hasEqualDatabaseKeys(textMessage)) {
            TextMessage oldTextMessage;
            if (doUpdateTextMessage(textMessage, &oldTextMessage)) {
                // Both maps gain the same id together, and QMap lists values by ascending key, so
                // the new and old messages of the updated event match up.
                updated.insert(textMessageId, textMessage);
                old.insert(textMessageId, oldTextMessage);
            }
            continue;
        }
        // An imported message whose keys changed replaces the stored one whole.
        if (!stored.isNull())
            deleteTextMessage(textMessageId);
        // Reached for an unknown id and for one just deleted above. Without that deletion
        // doCreateTextMessage would refuse the id as already existing.
        if (doCreateTextMessage(textMessage))
            created.insert(textMessageId, textMessage);
    }
    if (!created.isEmpty())
        emit engineEvent(TextMessagesCreatedEngineEvent(TextMessageSet(created.values()), false));
    if (!updated.isEmpty())
        emit engineEvent(TextMessagesUpdatedEngineEvent(TextMessageSet(updated.values()), TextMessageSet(old.values())));
}

// Deletes from the leaves up: replies with everything below them, then the message's own
// attachments, then its row. Events come in the same order, so for message 10 with replies 11 and
// 12 the events for the replies precede the one for 10. An unknown id is logged and changes
// nothing.
void TextMessageEngineImpl::deleteTextMessage(qint64 textMessageId)
{
    TextMessageDao* dao = m_storage->textMessageDao();
    const TextMessage stored = dao->findTextMessageByTextMessageId(textMessageId);
    if (stored.isNull()) {
        engineCritical() << EngineErrorText::textMessageNotFound(textMessageId);
        return;
    }
    // Read in full before anything is deleted, so the recursive calls do not disturb the loop.
    const FlatSet<qint64> replyIds = dao->discussionChartByRoomId(stored.roomId()).discussionTextMessageIds(textMessageId);
    for (const qint64 replyId : replyIds)
        deleteTextMessage(replyId);
    const AttachmentSet attachments = m_storage->attachmentDao()->selectAttachmentsByTextMessageId(textMessageId);
    // Goes through the attachment engine and not the DAO, while the message row is still there.
    for (const Attachment& attachment : attachments.list())
        m_engine->attachmentEngine()->deleteAttachment(attachment.attachmentId());
    dao->deleteTextMessageByTextMessageId(textMessageId);
    // Carries the message as it was read at the start, since a listener can no longer look it up.
    emit engineEvent(TextMessageDeletedEngineEvent(stored));
}

void TextMessageEngineImpl::deleteEach(const FlatSet<qint64>& textMessageIds)
{
    // A reply already gone with its thread is looked up again and logged as not found.
    for (const qint64 textMessageId : textMessageIds)
        deleteTextMessage(textMessageId);
}

// Gathers all ids first and then sends each one through deleteTextMessage, so replies written by
// other users go along with this user's messages, and each deletion is announced.
void TextMessageEngineImpl::deleteTextMessagesByUserId(qint64 userId)
{
    deleteEach(m_storage->textMessageDao()->selectTextMessageIdsByUserId(userId));
}

void TextMessageEngineImpl::deleteTextMessagesByRoomId(qint64 roomId)
{
    deleteEach(m_storage->textMessageDao()->textMessageIdToLastModifiedMap(roomId).entityIds());
}

// The range limits only the messages to start from. With a range that covers message 10 but not
// its reply 30, the reply is deleted as well, because it goes with its parent.
void TextMessageEngineImpl::deleteTextMessagesByRoomIdAndTextMessageIdRange(qint64 roomId, const EntityIdRange& range)
{
    deleteEach(m_storage->textMessageDao()->textMessageIdToLastModifiedMap(roomId, range).entityIds());
}

// Steps back one entry in the room's id map: if the map holds 4, 7 and 9, then 7 gives message 4.
// A null message is returned when the id is unknown or is the first in its room. Replies are not
// filtered out here.
TextMessage TextMessageEngineImpl::previousTextMessageInRoom(qint64 textMessageId)
{
    const TextMessage stored = findTextMessageByTextMessageId(textMessageId);
    if (stored.isNull())
        return TextMessage();
    const EntityIdToLastModifiedMap map = textMessageIdToLastModifiedMap(stored.roomId());
    const auto it = map.constFind(textMessageId);
    // The check against cbegin has to come before std::prev below, which must not step back from
    // the first entry.
    if (it == map.cend() || it == map.cbegin())
        return TextMessage();
    return m_storage->textMessageDao()->findTextMessageByTextMessageId(std::prev(it).key());
}

// Asks for at most one message with an id above 0; an empty room gives a null message.
TextMessage TextMessageEngineImpl::latestTextMessageInRoom(qint64 roomId)
{
    const TextMessageSet latest = m_storage->textMessageDao()->selectLatestTextMessagesInRoom(roomId, 0, 1);
    return latest.size() == 0 ? TextMessage() : latest.list().constFirst();
}

// Walks the user's ids in the room from the back and stops at the first message that is not a
// reply. With ids 3, 8 and 12, where 12 is a reply, the answer is 8. Each step reads one message
// from the storage, so a long run of replies at the end costs as many reads.
TextMessage TextMessageEngineImpl::lastTopLevelTextMessageByUserIdAndRoomId(qint64 userId, qint64 roomId)
{
    const FlatSet<qint64> ids = m_storage->textMessageDao()->selectTextMessageIdsByUserIdAndRoomId(userId, roomId);
    for (auto it = ids.values().crbegin(); it != ids.values().crend(); ++it) {
        const TextMessage textMessage = findTextMessageByTextMessageId(*it);
        if (!textMessage.isInDiscussion())
            return textMessage;
    }
    return TextMessage();
}

// The top-level message counts as part of its discussion, so its id is added to the reply ids
// before the walk from the back. For an unknown id the set holds only that id, its lookup gives a
// null message, and the result is null too.
TextMessage TextMessageEngineImpl::lastTextMessageByUserIdInDiscussion(qint64 userId, qint64 topLevelTextMessageId)
{
    FlatSet<qint64> ids = discussionTextMessageIds(topLevelTextMessageId);
    ids.insert(topLevelTextMessageId);
    for (auto it = ids.values().crbegin(); it != ids.values().crend(); ++it) {
        const TextMessage textMessage = findTextMessageByTextMessageId(*it);
        if (!textMessage.isNull() && textMessage.userId() == userId)
            return textMessage;
    }
    return TextMessage();
}

// Drops, without logging, the messages in rooms the user has no relation to; the result can
// therefore be smaller than the set of ids asked for. The user's rooms are read once, not once per
// message.
TextMessageSet TextMessageEngineImpl::selectTextMessagesByTextMessageIdsForUser(const FlatSet<qint64>& textMessageIds,
                                                                               qint64 userId)
{
    const TextMessageSet found = m_storage->textMessageDao()->selectTextMessagesByTextMessageIds(textMessageIds);
    const FlatSet<qint64> roomIds = m_engine->userToRoomRelationEngine()->roomIdsByUserId(userId);
    QList<TextMessage> visible;
    for (const TextMessage& textMessage : found.list()) {
        if (roomIds.contains(textMessage.roomId()))
            visible.append(textMessage);
    }
    return TextMessageSet(visible);
}

// Returns a list and not a set because the order is the result: meetings from all the user's
// rooms, earliest start first. std::sort is not stable, so meetings with the same start time come
// in no particular order.
QList<qint64> TextMessageEngineImpl::meetingTextMessageIdsByUserId(qint64 userId)
{
    const FlatSet<qint64> roomIds = m_engine->roomEngine()->selectRoomsByUserId(userId).roomIds();
    QList<TextMessage> meetings =
        m_storage->textMessageDao()->selectTextMessagesByRoomIdsAndTextMessageType(roomIds, TextMessageType::Meeting).list();
    std::sort(meetings.begin(), meetings.end(), [](const TextMessage& a, const TextMessage& b) {
        return a.properties().dateTimeDuration().dateTimeUtcMillis()
               < b.properties().dateTimeDuration().dateTimeUtcMillis();
    });
    QList<qint64> ids;
    ids.reserve(meetings.size());
    for (const TextMessage& meeting : meetings)
        ids.append(meeting.textMessageId());
    return ids;
}

// Expects a top-level message. An empty set can mean three things: no replies, an unknown id, or
// an id that is itself a reply; only the last two are logged.
FlatSet<qint64> TextMessageEngineImpl::discussionTextMessageIds(qint64 topLevelTextMessageId)
{
    const TextMessage stored = findTextMessageByTextMessageId(topLevelTextMessageId);
    if (stored.isNull()) {
        engineCritical() << EngineErrorText::textMessageNotFound(topLevelTextMessageId);
        return FlatSet<qint64>();
    }
    if (stored.isInDiscussion()) {
        engineCritical() << EngineErrorText::topLevelTextMessageExpected(topLevelTextMessageId);
        return FlatSet<qint64>();
    }
    return discussionChartByRoomId(stored.roomId()).discussionTextMessageIds(topLevelTextMessageId);
}

// Collects the authors of the replies, each once. The author of the top-level message is included
// only if they also replied.
FlatSet<qint64> TextMessageEngineImpl::discussionParticipantUserIds(qint64 topLevelTextMessageId)
{
    FlatSet<qint64> userIds;
    for (const qint64 replyId : discussionTextMessageIds(topLevelTextMessageId)) {
        const TextMessage reply = findTextMessageByTextMessageId(replyId);
        if (reply.isNull()) {
            engineCritical() << EngineErrorText::textMessageNotFound(replyId);
            continue;
        }
        userIds.insert(reply.userId());
    }
    return userIds;
}

// Takes a time per message (id -> read time) and rewrites each message on its own. Unknown
// messages and those in rooms the reader is not related to are logged and skipped, and the rest
// still go ahead. Listeners get one updated event with the full messages, not the marked-as-read
// event of the two methods below.
void TextMessageEngineImpl::setTextMessagesReadTimestamps(qint64 readerUserId, const QMap<qint64, qint64>& readTimestamps)
{
    TextMessageDao* dao = m_storage->textMessageDao();
    const FlatSet<qint64> roomIds = m_engine->userToRoomRelationEngine()->roomIdsByUserId(readerUserId);
    QList<TextMessage> updated;
    QList<TextMessage> old;
    for (auto it = readTimestamps.cbegin(); it != readTimestamps.cend(); ++it) {
        const TextMessage stored = dao->findTextMessageByTextMessageId(it.key());
        if (stored.isNull()) {
            engineCritical() << EngineErrorText::textMessageNotFound(it.key());
            continue;
        }
        if (!roomIds.contains(stored.roomId())) {
            engineCritical() << "Cannot set read timestamp because the reader is not related to the room in which the "
                                "text message is located.";
            continue;
        }
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        TextMessage marked = stored;
        // Keeps the time between 0 and the present: with now = 1000, a value of 1500 is stored as
        // 1000, -5 as 0, and 400 as it is. An earlier read time of the same reader is replaced,
        // even by a smaller one.
        marked.properties().textMessageReadTimestamps().insert(readerUserId, std::clamp(it.value(), qint64(0), now));
        marked.setLastModifiedUtcMillis(now);
        dao->updateTextMessage(marked);
        updated.append(marked);
        old.append(stored);
    }
    if (!updated.isEmpty())
        emit engineEvent(TextMessagesUpdatedEngineEvent(TextMessageSet(updated), TextMessageSet(old)));
}

// One reading of the clock goes to both the message storage and the local data items, so the two
// hold the same read time. The event carries the ids as passed in.
void TextMessageEngineImpl::setTextMessageReadTimestampsByTextMessageIds(const FlatSet<qint64>& textMessageIds,
                                                                         qint64 readerUserId)
{
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    m_storage->textMessageDao()->setTextMessageReadTimestampsByTextMessageIds(textMessageIds, readerUserId, now);
    m_engine->localDataItemEngine()->saveTextMessagesReadTimestamps(textMessageIds.values(), now);
    emit engineEvent(TextMessagesMarkedAsReadEngineEvent(readerUserId, textMessageIds));
}

// The DAO decides which messages were unread and returns their ids; that same set goes to the
// local data items and into the event. It may be empty, and the event is sent all the same.
void TextMessageEngineImpl::setReadTimestampsForUnreadTextMessagesInRoom(qint64 roomId, qint64 readerUserId)
{
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    const FlatSet<qint64> marked =
        m_storage->textMessageDao()->setReadTimestampsForUnreadTextMessagesInRoom(roomId, readerUserId, now);
    m_engine->localDataItemEngine()->saveTextMessagesReadTimestamps(marked.values(), now);
    emit engineEvent(TextMessagesMarkedAsReadEngineEvent(readerUserId, marked));
}

// Gives a null message for an id that is not stored. The other methods rely on this and test
// isNull() before using the result.
TextMessage TextMessageEngineImpl::findTextMessageByTextMessageId(qint64 textMessageId)
{
    return m_storage->textMessageDao()->findTextMessageByTextMessageId(textMessageId);
}

TextMessage TextMessageEngineImpl::lastTextMessageByUserIdAndRoomId(qint64 userId, qint64 roomId)
{
    return m_storage->textMessageDao()->lastTextMessageByUserIdAndRoomId(userId, roomId);
}

TextMessage TextMessageEngineImpl::lastTopLevelTextMessageInRoom(qint64 roomId)
{
    return m_storage->textMessageDao()->lastTopLevelTextMessageInRoom(roomId);
}

TextMessageSet TextMessageEngineImpl::selectTextMessagesByRoomIdsAndTextMessageType(
    const FlatSet<qint64>& roomIds, const TextMessageType& textMessageType)
{
    return m_storage->textMessageDao()->selectTextMessagesByRoomIdsAndTextMessageType(roomIds, textMessageType);
}

IssueChart TextMessageEngineImpl::issueChart(const IssueFilter& issueFilter)
{
    return m_storage->textMessageDao()->issueChart(issueFilter);
}

EntityIdToLastModifiedMap TextMessageEngineImpl::textMessageIdToLastModifiedMap(qint64 roomId,
                                                                               const EntityIdRange& range)
{
    return m_storage->textMessageDao()->textMessageIdToLastModifiedMap(roomId, range);
}

EntityIdToLastModifiedMap TextMessageEngineImpl::textMessageIdToLastModifiedMap(qint64 roomId)
{
    return m_storage->textMessageDao()->textMessageIdToLastModifiedMap(roomId);
}

DiscussionChart TextMessageEngineImpl::discussionChartByRoomId(qint64 roomId)
{
    return m_storage->textMessageDao()->discussionChartByRoomId(roomId);
}

QByteArray TextMessageEngineImpl::textMessageSummaryChecksumByRoomId(qint64 roomId, int textMessagesPerPage)
{
    return m_storage->textMessageDao()->textMessageSummaryChecksumByRoomId(roomId, textMessagesPerPage);
}

TextMessageSet TextMessageEngineImpl::selectLatestTextMessagesInRoom(qint64 roomId, qint64 greaterThanTextMessageId,
                                                                     int maxTextMessagesLimit)
{
    return m_storage->textMessageDao()->selectLatestTextMessagesInRoom(roomId, greaterThanTextMessageId,
                                                                       maxTextMessagesLimit);
}

TextMessageSet TextMessageEngineImpl::selectPreviousTextMessagesInRoom(qint64 roomId, qint64 parentTextMessageId,
                                                                       qint64 textMessageId, int limit)
{
    return m_storage->textMessageDao()->selectPreviousTextMessagesInRoom(roomId, parentTextMessageId, textMessageId,
                                                                         limit);
}

TextMessageSet TextMessageEngineImpl::selectNextTextMessagesInRoom(qint64 roomId, qint64 parentTextMessageId,
                                                                   qint64 textMessageId, int limit)
{
    return m_storage->textMessageDao()->selectNextTextMessagesInRoom(roomId, parentTextMessageId, textMessageId,
                                                                     limit);
}

TextMessageSet TextMessageEngineImpl::selectTextMessageHeadsInRoom(qint64 roomId, qint64 parentTextMessageId,
                                                                   qint64 textMessageId, int limit, bool isNext)
{
    return m_storage->textMessageDao()->selectTextMessageHeadsInRoom(roomId, parentTextMessageId, textMessageId, limit,
                                                                     isNext);
}

qint64 TextMessageEngineImpl::textSizeOfTextMessages(const FlatSet<qint64>& textMessageIds)
{
    return m_storage->textMessageDao()->textSizeOfTextMessages(textMessageIds);
}

QList<std::pair<TextMessage, std::optional<QByteArray>>>
TextMessageEngineImpl::readTextMessageHeads(const FlatSet<qint64>& textMessageIds, qint64 maxTextBytes)
{
    return m_storage->textMessageDao()->readTextMessageHeads(textMessageIds, maxTextBytes);
}

// The callback and the result go straight through to and from the DAO; an unknown id is not logged
// here.
bool TextMessageEngineImpl::readTextMessageTextPieces(qint64 textMessageId, qsizetype pieceBytes,
                                        const std::function<bool(QByteArrayView)>& piece)
{
    return m_storage->textMessageDao()->readTextMessageTextPieces(textMessageId, pieceBytes, piece);
}

UnreadTextMessagesSummary TextMessageEngineImpl::unreadTextMessagesSummaryByUserId(qint64 userId)
{
    return m_storage->textMessageDao()->unreadTextMessagesSummaryByUserId(userId);
}

FlatSet<qint64> TextMessageEngineImpl::selectUserIdsWhoCreatedTextMessagesInRoom(qint64 roomId)
{
    return m_storage->textMessageDao()->selectUserIdsWhoCreatedTextMessagesInRoom(roomId);
}

qint64 TextMessageEngineImpl::textMessageCount()
{
    return m_storage->textMessageDao()->textMessageCount();
}
}

#include "moc_TextMessageEngineImpl.cpp"
