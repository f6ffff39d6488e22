/*
 * Stands between the callers and the SQL DAO for text messages and keeps seven members in step
 * with the database. Reads go to the member that holds the answer, or straight to the DAO where
 * nothing is held. A single insert or update is written, read back from the DAO and then told to
 * every member, so memory follows the stored row and not the requested one. Where the changed rows
 * are not known one by one, or a step fails midway, memory is dropped instead of corrected. Three
 * members also travel in the snapshot.
 */
#include <storage_cache/impl/TextMessageCache.h>

#include <storage/StorageException.h>

#include <persistent_data_entities/DiscussionChart.h>
#include <persistent_data_entities/EntityIdRange.h>
#include <persistent_data_entities/EntityIdToLastModifiedMap.h>
#include <persistent_data_entities/IssueChart.h>
#include <persistent_data_entities/TextMessage.h>
#include <persistent_data_entities/TextMessageSet.h>
#include <persistent_data_entities/UnreadTextMessagesSummary.h>

#include <qtaux_core/prime/FunctionName.h>
#include <qtaux_core/prime/ToStringBuilder.h>
#include <qtaux_core/serialization/ArgList.h>
#include <qtaux_core/serialization/ArgReader.h>

#include <QDebug>

// A refused write: the fixed text is logged at Critical level and becomes the exception's what;
// where names the function and line, as the SQL storage's do.
#define KORVEL_TEXT_MESSAGE_CACHE_THROW(text)                                                      \
    do {                                                                                           \
        qCritical() << text;                                                                       \
        throw StorageException(KORVEL_FUNCTION_NAME + QLatin1Char(':') + QString::number(__LINE__), \
                               QStringLiteral(text));                                              \
    } while (false)

namespace storage_cache_impl
{
// Six members are given the SQL DAO, two of them the storage as well. The checksum member gets
// this object instead, so the maps it hashes come through textMessageIdToLastModifiedMap and its
// cache. It merely keeps the pointer for now, which matters because this object is not finished
// yet.
TextMessageCache::TextMessageCache(TextMessageDao* textMessageDao, Storage* storage)
    : m_textMessageDao(textMessageDao)
    , m_textMessageHash(textMessageDao)
    , m_textMessageIdToLastModifiedCache(textMessageDao)
    , m_unreadTextMessagesSummaryCache(textMessageDao, storage)
    , m_textMessageSummaryChecksumCache(static_cast<TextMessageDao*>(this))
    , m_userIdsByRoomIdCache(textMessageDao)
    , m_discussionChartCache(textMessageDao)
    , m_issueChartCache(textMessageDao, storage)
{
}

TextMessageCache::~TextMessageCache() = default;

qint64 TextMessageCache::nextTextMessageId()
{
    // Not remembered: each new id has to come from the DAO, or one id could be given out twice.
    return m_textMessageDao->nextTextMessageId();
}

// Refuses an id that is already stored, before anything is written or any member is told.
void TextMessageCache::insertTextMessage(const TextMessage& textMessage)
{
    const qint64 textMessageId = textMessage.textMessageId();
    // Asked of the DAO and not of m_textMessageHash, because what the database holds decides
    // whether the insert is allowed.
    if (!m_textMessageDao->findTextMessageByTextMessageId(textMessageId).isNull())
        KORVEL_TEXT_MESSAGE_CACHE_THROW("TextMessage already exists in database.");
    m_textMessageDao->insertTextMessage(textMessage);
    const TextMessage stored = readBack(textMessageId);
    if (stored.isNull()) {
        // Whatever the statement did, it did not store this row: nothing held may assume it.
        clear();
        KORVEL_TEXT_MESSAGE_CACHE_THROW("Could not insert TextMessage into database");
    }
    // Memory follows the database, also when the row differs from what was asked.
    tellInserted(stored);
    // This exception does not mean that nothing was written. If message 12 was given with a
    // last-modified time of 1000 and came back with 999, the row with 999 is stored, the members
    // know it, and the caller still gets an error.
    if (stored != textMessage)
        KORVEL_TEXT_MESSAGE_CACHE_THROW("Could not insert TextMessage into database");
}

// An unknown id is logged and ignored, where insertTextMessage throws for an id that exists.
// Failures after the write do throw.
void TextMessageCache::updateTextMessage(const TextMessage& textMessage)
{
    const qint64 textMessageId = textMessage.textMessageId();
    // The stored row, not a held copy: its room, parent and readers are what the members correct.
    const TextMessage old = m_textMessageDao->findTextMessageByTextMessageId(textMessageId);
    if (old.isNull()) {
        qCritical() << "TextMessage not found in database.";
        return;
    }
    m_textMessageDao->updateTextMessage(textMessage);
    const TextMessage stored = readBack(textMessageId);
    if (stored.isNull()) {
        // Without a stored row there is nothing to correct the members with, so all of them start
        // over.
        clear();
        KORVEL_TEXT_MESSAGE_CACHE_THROW("Could not update TextMessage in database.");
    }
    // Both versions are needed: for a message moved from room 7 to room 9, what is held for room 7
    // is as outdated as what is held for room 9.
    tellUpdated(stored, old);
    if (stored != textMessage)
        KORVEL_TEXT_MESSAGE_CACHE_THROW("Could not update TextMessage in database.");
}

void TextMessageCache::deleteTextMessageByTextMessageId(qint64 textMessageId)
{
    // Fetched before the deletion, since afterwards no row is left to tell the members which room
    // and user were affected.
    const TextMessage old = findTextMessageByTextMessageId(textMessageId);
    if (old.isNull()) {
        qCritical() << "TextMessage not found in database.";
        return;
    }
    m_textMessageDao->deleteTextMessageByTextMessageId(textMessageId);
    tellDeleted(old);
}

// The DAO does not report which rows it removes, so the members cannot be corrected one by one. As
// memory is emptied first, an exception from the DAO leaves no entry from before the deletion.
void TextMessageCache::deleteTextMessagesByUserId(qint64 userId)
{
    clear();
    m_textMessageDao->deleteTextMessagesByUserId(userId);
}

void TextMessageCache::deleteTextMessagesByRoomId(qint64 roomId)
{
    clear();
    m_textMessageDao->deleteTextMessagesByRoomId(roomId);
}

void TextMessageCache::deleteTextMessagesByRoomIdAndTextMessageIdRange(qint64 roomId, const EntityIdRange& range)
{
    // What is held for other rooms goes too, and is read again when next requested.
    clear();
    m_textMessageDao->deleteTextMessagesByRoomIdAndTextMessageIdRange(roomId, range);
}

TextMessage TextMessageCache::findTextMessageByTextMessageId(qint64 textMessageId)
{
    // May answer from memory. The write path calls the DAO's method of the same name where it
    // needs the stored row.
    return m_textMessageHash.findTextMessageByTextMessageId(textMessageId);
}

TextMessage TextMessageCache::lastTextMessageByUserIdAndRoomId(qint64 userId, qint64 roomId)
{
    // No member holds this answer, so it is read from the database on each call; the same goes for
    // the other methods here that only forward to m_textMessageDao.
    return m_textMessageDao->lastTextMessageByUserIdAndRoomId(userId, roomId);
}

TextMessage TextMessageCache::lastTopLevelTextMessageInRoom(qint64 roomId)
{
    return m_textMessageDao->lastTopLevelTextMessageInRoom(roomId);
}

TextMessageSet TextMessageCache::selectTextMessagesByRoomIdsAndTextMessageType(const FlatSet<qint64>& roomIds,
                                                                               const TextMessageType& textMessageType)
{
    return m_textMessageDao->selectTextMessagesByRoomIdsAndTextMessageType(roomIds, textMessageType);
}

IssueChart TextMessageCache::issueChart(const IssueFilter& issueFilter)
{
    // The issue charts are told of each single write and dropped by clear, but they are not part
    // of the snapshot, so they begin empty after a restart.
    return m_issueChartCache.issueChart(issueFilter);
}

FlatSet<qint64> TextMessageCache::selectAllTextMessageIds()
{
    return m_textMessageDao->selectAllTextMessageIds();
}

FlatSet<qint64> TextMessageCache::selectTextMessageIdsByUserId(qint64 userId)
{
    return m_textMessageDao->selectTextMessageIdsByUserId(userId);
}

FlatSet<qint64> TextMessageCache::selectTextMessageIdsByUserIdAndRoomId(qint64 userId, qint64 roomId)
{
    return m_textMessageDao->selectTextMessageIdsByUserIdAndRoomId(userId, roomId);
}

TextMessageSet TextMessageCache::selectTextMessagesByTextMessageIds(const FlatSet<qint64>& textMessageIds)
{
    // Shares its held copies with findTextMessageByTextMessageId, so one invalidation covers both.
    return m_textMessageHash.selectTextMessagesByTextMessageIds(textMessageIds);
}

// Also the source of the summary checksums: the checksum member calls this overload back when it
// lacks a room and page size. It must return the room's full map, or the checksum would cover only
// part of the room.
EntityIdToLastModifiedMap TextMessageCache::textMessageIdToLastModifiedMap(qint64 roomId)
{
    return m_textMessageIdToLastModifiedCache.entityIdToLastModifiedMap(roomId);
}

EntityIdToLastModifiedMap TextMessageCache::textMessageIdToLastModifiedMap(qint64 roomId, const EntityIdRange& range)
{
    return m_textMessageIdToLastModifiedCache.entityIdToLastModifiedMap(roomId, range);
}

QByteArray TextMessageCache::textMessageSummaryChecksumByRoomId(qint64 roomId, int textMessagesPerPage)
{
    // On a miss the call comes back into this object through textMessageIdToLastModifiedMap, and
    // the result is then held until a message of the room changes or everything is cleared.
    return m_textMessageSummaryChecksumCache.checksum(roomId, textMessagesPerPage);
}

TextMessageSet TextMessageCache::selectLatestTextMessagesInRoom(qint64 roomId, qint64 greaterThanTextMessageId,
                                                                int limit)
{
    return m_textMessageDao->selectLatestTextMessagesInRoom(roomId, greaterThanTextMessageId, limit);
}

TextMessageSet TextMessageCache::selectPreviousTextMessagesInRoom(qint64 roomId, qint64 parentTextMessageId,
                                                                  qint64 boundaryTextMessageId, int limit)
{
    return m_textMessageDao->selectPreviousTextMessagesInRoom(roomId, parentTextMessageId, boundaryTextMessageId,
                                                              limit);
}

TextMessageSet TextMessageCache::selectNextTextMessagesInRoom(qint64 roomId, qint64 parentTextMessageId,
                                                              qint64 boundaryTextMessageId, int limit)
{
    return m_textMessageDao->selectNextTextMessagesInRoom(roomId, parentTextMessageId, boundaryTextMessageId, limit);
}

TextMessageSet TextMessageCache::selectTextMessageHeadsInRoom(qint64 roomId, qint64 parentTextMessageId,
                                                              qint64 boundaryTextMessageId, int limit, bool isNext)
{
    return m_textMessageDao->selectTextMessageHeadsInRoom(roomId, parentTextMessageId, boundaryTextMessageId, limit,
                                                          isNext);
}

qint64 TextMessageCache::textSizeOfTextMessages(const FlatSet<qint64>& textMessageIds)
{
    return m_textMessageDao->textSizeOfTextMessages(textMessageIds);
}

QList<std::pair<TextMessage, std::optional<QByteArray>>>
TextMessageCache::readTextMessageHeads(const FlatSet<qint64>& textMessageIds, qint64 maxTextBytes)
{
    return m_textMessageDao->readTextMessageHeads(textMessageIds, maxTextBytes);
}

bool TextMessageCache::readTextMessageTextPieces(qint64 textMessageId, qsizetype pieceBytes,
                                        const std::function<bool(QByteArrayView)>& piece)
{
    // The pieces go from the DAO to the callback; nothing of the text is kept here.
    return m_textMessageDao->readTextMessageTextPieces(textMessageId, pieceBytes, piece);
}

UnreadTextMessagesSummary TextMessageCache::unreadTextMessagesSummaryByUserId(qint64 userId)
{
    // Three kinds of events keep the summaries current: message writes, read stamps and membership
    // changes. Each has its own path into this member.
    return m_unreadTextMessagesSummaryCache.summaryByUserId(userId);
}

// The stamps are written first and memory is adjusted afterwards. Last-modified maps, checksums
// and charts are left alone.
void TextMessageCache::setTextMessageReadTimestampsByTextMessageIds(const FlatSet<qint64>& textMessageIds,
                                                                    qint64 userId, qint64 readUtcMillis)
{
    try {
        m_textMessageDao->setTextMessageReadTimestampsByTextMessageIds(textMessageIds, userId, readUtcMillis);
    } catch (...) {
        // Some messages may be stamped already: forget what their stamps change.
        m_textMessageHash.clear();
        // How far the DAO got is unknown, so the user's summary is removed as a whole and not
        // corrected by the given ids. Other users' summaries are not touched.
        m_unreadTextMessagesSummaryCache.remove(userId);
        throw;
    }
    // Only the properties changed; they are in every held copy, so all copies go.
    m_textMessageHash.clear();
    // Here all the stamps are written, so the summary member can be told the exact ids.
    m_unreadTextMessagesSummaryCache.onTextMessagesMarkedAsRead(userId, textMessageIds);
}

// Works like the method above, except that the DAO chooses the messages and the summary member is
// told the room instead of a list of ids.
FlatSet<qint64> TextMessageCache::setReadTimestampsForUnreadTextMessagesInRoom(qint64 roomId, qint64 userId,
                                                                               qint64 readUtcMillis)
{
    // Declared outside the try block so that it is still there to be returned after memory has
    // been adjusted.
    FlatSet<qint64> stampedIds;
    try {
        stampedIds = m_textMessageDao->setReadTimestampsForUnreadTextMessagesInRoom(roomId, userId, readUtcMillis);
    } catch (...) {
        m_textMessageHash.clear();
        m_unreadTextMessagesSummaryCache.remove(userId);
        throw;
    }
    m_textMessageHash.clear();
    m_unreadTextMessagesSummaryCache.onRoomMarkedAsRead(userId, roomId);
    return stampedIds;
}

FlatSet<qint64> TextMessageCache::selectUserIdsWhoCreatedTextMessagesInRoom(qint64 roomId)
{
    // The set follows inserts and updates through tellInserted and tellUpdated; a deletion
    // invalidates it.
    return m_userIdsByRoomIdCache.userIdsByRoomId(roomId);
}

DiscussionChart TextMessageCache::discussionChartByRoomId(qint64 roomId)
{
    return m_discussionChartCache.discussionChartByRoomId(roomId);
}

qint64 TextMessageCache::textMessageCount()
{
    return m_textMessageDao->textMessageCount();
}

EntityIdRange TextMessageCache::topLevelTextMessageIdRangeByRoomIdAndCreatedTimeRange(qint64 roomId,
                                                                                      const TimeRange& createdTimeRange)
{
    return m_textMessageDao->topLevelTextMessageIdRangeByRoomIdAndCreatedTimeRange(roomId, createdTimeRange);
}

// Called by the listener that StorageCacheImpl sets on the membership cache. No message row
// changes here, so only the unread summaries are told.
void TextMessageCache::onMembershipChanged(qint64 userId, qint64 roomId)
{
    m_unreadTextMessagesSummaryCache.onMembershipChanged(userId, roomId);
}

// Drops memory and leaves the database as it is, so it can be used after any failure at the price
// of reading again. A new member has to be added here, or it would keep old data after bulk
// deletions and failed writes.
void TextMessageCache::clear()
{
    m_textMessageHash.clear();
    m_textMessageIdToLastModifiedCache.clear();
    m_unreadTextMessagesSummaryCache.clear();
    m_textMessageSummaryChecksumCache.clear();
    m_userIdsByRoomIdCache.clear();
    m_discussionChartCache.clear();
    m_issueChartCache.clear();
}

// The sections have no names, only their order: unread summaries, discussion charts, checksums.
// fromByteArray has to read them in the same order, and a change here needs a new SnapshotVersion
// in StorageCacheUtil.
QByteArray TextMessageCache::toByteArray() const
{
    ArgList args;
    args.append(m_unreadTextMessagesSummaryCache.toByteArray());
    args.append(m_discussionChartCache.toByteArray());
    args.append(m_textMessageSummaryChecksumCache.toByteArray());
    return args.toByteArray();
}

bool TextMessageCache::fromByteArray(const QByteArray& bytes)
{
    ArgReader reader(bytes);
    const QByteArray unreadSection = reader.readByteArray();
    const QByteArray discussionSection = reader.readByteArray();
    const QByteArray checksumSection = reader.readByteArray();
    // Checked before any member reads, so a short payload does not pass as empty sections.
    if (reader.hasError()) {
        qCritical() << reader.errorText();
        return false;
    }
    // Reading stops at the first section that fails, and sections before it have already replaced
    // what their members held. If the charts fail, the unread summaries are restored and the
    // checksums untouched, so the caller has to clear after false, as StorageCacheImpl does.
    return m_unreadTextMessagesSummaryCache.fromByteArray(unreadSection)
           && m_discussionChartCache.fromByteArray(discussionSection)
           && m_textMessageSummaryChecksumCache.fromByteArray(checksumSection);
}

QString TextMessageCache::toString() const
{
    ToStringBuilder builder(KORVEL_SHORT_CLASS_NAME);
    builder.add("m_textMessageHash.size()", m_textMessageHash.size());
    builder.add("m_textMessageIdToLastModifiedCache.size()", m_textMessageIdToLastModifiedCache.size());
    builder.add("m_unreadTextMessagesSummaryCache.size()", m_unreadTextMessagesSummaryCache.size());
    // Counts rooms and not checksums: a room with two page sizes adds 1.
    builder.add("m_textMessageSummaryChecksumCache.size()", m_textMessageSummaryChecksumCache.size());
    builder.add("m_userIdsByRoomIdCache.size()", m_userIdsByRoomIdCache.size());
    builder.add("m_discussionChartCache.size()", m_discussionChartCache.size());
    builder.add("m_issueChartCache.size()", m_issueChartCache.size());
    return builder.toString();
}

// Passes the row as read back from the database to each member. A member added to this class needs
// its call here and in tellUpdated and tellDeleted.
void TextMessageCache::tellInserted(const TextMessage& textMessage)
{
    try {
        m_textMessageHash.onTextMessageInsertedOrDeleted(textMessage);
        m_unreadTextMessagesSummaryCache.onTextMessageInserted(textMessage);
        m_textMessageIdToLastModifiedCache.onEntityInserted(textMessage);
        m_textMessageSummaryChecksumCache.invalidateRoomOf(textMessage);
        m_userIdsByRoomIdCache.add(textMessage);
        m_discussionChartCache.onTextMessageInserted(textMessage);
        m_issueChartCache.onTextMessageInsertedOrDeleted(textMessage);
    } catch (...) {
        // Some members may know the new row while others do not. Emptying all of them makes them
        // agree again, and the caller still gets the exception although the row is stored.
        clear();
        throw;
    }
}

// The new row comes first and the old one second in every call; swapping them would compile
// without complaint, as both have the same type.
void TextMessageCache::tellUpdated(const TextMessage& newTextMessage, const TextMessage& oldTextMessage)
{
    try {
        m_textMessageHash.onTextMessageUpdated(newTextMessage, oldTextMessage);
        m_unreadTextMessagesSummaryCache.onTextMessageUpdated(newTextMessage, oldTextMessage);
        m_textMessageIdToLastModifiedCache.onEntityUpdated(newTextMessage, oldTextMessage);
        // Only drops the checksums of the two rooms. They are computed on a later request, by when
        // the last-modified cache has been told of the update.
        m_textMessageSummaryChecksumCache.invalidateRoomsOf(newTextMessage, oldTextMessage);
        m_userIdsByRoomIdCache.update(newTextMessage, oldTextMessage);
        m_discussionChartCache.onTextMessageUpdated(newTextMessage, oldTextMessage);
        m_issueChartCache.onTextMessageUpdated(newTextMessage, oldTextMessage);
    } catch (...) {
        clear();
        throw;
    }
}

// Takes the row as it was before the deletion, because its room and user are what the members look
// their entries up by.
void TextMessageCache::tellDeleted(const TextMessage& textMessage)
{
    m_textMessageHash.onTextMessageInsertedOrDeleted(textMessage);
    m_unreadTextMessagesSummaryCache.onTextMessageDeleted(textMessage);
    m_textMessageIdToLastModifiedCache.onEntityDeleted(textMessage);
    m_textMessageSummaryChecksumCache.invalidateRoomOf(textMessage);
    // The author cannot simply be struck off the room's set: if user 3 wrote messages 10 and 11,
    // deleting 10 must leave user 3 in it.
    m_userIdsByRoomIdCache.invalidate(textMessage);
    m_discussionChartCache.onTextMessageDeleted(textMessage);
    m_issueChartCache.onTextMessageInsertedOrDeleted(textMessage);
}

// Goes to the DAO directly, since a copy from m_textMessageHash could be the one held before the
// write and would hide what was really stored. A null result is left for the caller to handle.
TextMessage TextMessageCache::readBack(qint64 textMessageId)
{
    try {
        return m_textMessageDao->findTextMessageByTextMessageId(textMessageId);
    } catch (...) {
        // The write went through but what it stored is unknown.
        clear();
        throw;
    }
}
}
