/*
 * Composes three caches over one SQL storage and compares the text message cache's answers with
 * the SQL DAO's. The text message cache receives this object as its storage, so the rooms and
 * memberships it asks for come from the caches here. A join or leave runs through the membership
 * cache, whose listener then tells the text message cache. restart() replaces only the text
 * message cache; the room and membership caches keep what they hold.
 */
#include "CachedTextMessageStorage.h"

#include <storage_impl/StorageImpl.h>

#include <persistent_data_entities/DiscussionChart.h>
#include <persistent_data_entities/EntityIdRange.h>
#include <persistent_data_entities/EntityIdToLastModifiedMap.h>
#include <persistent_data_entities/IssueChart.h>
#include <persistent_data_entities/IssueFilter.h>
#include <persistent_data_entities/TextMessageSet.h>
#include <persistent_data_entities/UnreadTextMessagesSummary.h>
#include <persistent_data_entities/UserToRoomRelation.h>

namespace storage_test
{
namespace
{
// Gives one piece per room, each starting with the label: label " held " and room 5 give " held
// 5={...}" with the message ids inside the braces. A summary without rooms gives an empty text, so
// its label does not appear either.
QString roomsText(const QString& label, const UnreadTextMessagesSummary& summary)
{
    QString text;
    const UnreadTextMessagesSummary::Map& map = summary.unreadTextMessageIdsByRoomId();
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        text += label + QStringLiteral("%1={%2}").arg(it.key()).arg(it->joinToString(10));
    return text;
}
}

CachedTextMessageStorage::CachedTextMessageStorage(StorageImpl* storageImpl)
    : Storage(nullptr)
    , m_storageImpl(storageImpl)
    , m_roomCache(std::make_unique<storage_cache_impl::RoomCache>(storageImpl->roomDao()))
    , m_userToRoomRelationCache(
          std::make_unique<storage_cache_impl::UserToRoomRelationCache>(storageImpl->userToRoomRelationDao()))
{
    // Built in the body, after the room and membership caches exist, because the new cache is
    // handed this object and may ask it for those DAOs.
    buildTextMessageCache();
    // The lambda captures this and looks up m_textMessageCache at each call, so after restart() it
    // reaches the new cache without being set again.
    m_userToRoomRelationCache->setMembershipChangedListener(
        [this](qint64 userId, qint64 roomId) { m_textMessageCache->onMembershipChanged(userId, roomId); });
}

// Members are destroyed in reverse order of declaration, so the text message cache goes while the
// room and membership caches it may use still exist.
CachedTextMessageStorage::~CachedTextMessageStorage() = default;

// Goes around the text message cache, which does not learn of anything written through this
// reference.
TextMessageDao& CachedTextMessageStorage::sql()
{
    return *m_storageImpl->textMessageDao();
}

void CachedTextMessageStorage::join(qint64 userId, qint64 roomId)
{
    // Joining twice replaces the relation, and the listener is called each time.
    m_userToRoomRelationCache->insertOrReplaceUserToRoomRelation(
        UserToRoomRelation(userId, roomId, UserToRoomRelationProperties()));
}

void CachedTextMessageStorage::leave(qint64 userId, qint64 roomId)
{
    m_userToRoomRelationCache->deleteUserToRoomRelationByUserIdAndRoomId(userId, roomId);
}

bool CachedTextMessageStorage::restart()
{
    // The payload has to be taken first, since buildTextMessageCache() destroys the cache it comes
    // from.
    const QByteArray payload = m_textMessageCache->toByteArray();
    buildTextMessageCache();
    const bool restored = m_textMessageCache->fromByteArray(payload);
    if (!restored)
        m_textMessageCache->clear();
    return restored;
}

// Stops at the first mismatch, so the reads after it are not made. The order goes from single
// messages to rooms, users and charts, which makes the reported difference the simplest one found.
QString CachedTextMessageStorage::differenceFromSql(const QList<qint64>& roomIds, const QList<qint64>& userIds,
                                                   const QList<qint64>& textMessageIds,
                                                   const QList<IssueFilter>& issueFilters)
{
    TextMessageDao& cached = cache();
    TextMessageDao& database = sql();
    for (const qint64 id : textMessageIds) {
        const TextMessage held = cached.findTextMessageByTextMessageId(id);
        const TextMessage stored = database.findTextMessageByTextMessageId(id);
        // The two texts are filled in by one arg() call, so a message text that itself contains
        // something like %3 is not taken for a placeholder.
        if (held != stored)
            return QStringLiteral("message %1: %2 instead of %3").arg(id).arg(held.toString(), stored.toString());
    }
    // By now each of these ids has been looked up singly, so the set read runs on a cache that has
    // already been asked for them.
    const FlatSet<qint64> idSet(textMessageIds);
    if (cached.selectTextMessagesByTextMessageIds(idSet).list()
        != database.selectTextMessagesByTextMessageIds(idSet).list())
        return QStringLiteral("messages by ids");
    for (const qint64 roomId : roomIds) {
        const QString room = QStringLiteral(" of room ") + QString::number(roomId);
        if (cached.textMessageIdToLastModifiedMap(roomId) != database.textMessageIdToLastModifiedMap(roomId))
            return QStringLiteral("last-modified map") + room;
        // The bounds move with the room id: room 2 asks for 6 to 46, room 10 for 30 to 70.
        const EntityIdRange range(roomId * 3, roomId * 3 + 40);
        if (cached.textMessageIdToLastModifiedMap(roomId, range)
            != database.textMessageIdToLastModifiedMap(roomId, range))
            return QStringLiteral("last-modified map in a range") + room;
        // Each page size is compared separately and named in the result, as in "summary checksum
        // by 3 of room 2".
        for (const int pageSize : {1, 3, 10}) {
            if (cached.textMessageSummaryChecksumByRoomId(roomId, pageSize)
                != database.textMessageSummaryChecksumByRoomId(roomId, pageSize))
                return QStringLiteral("summary checksum by %1").arg(pageSize) + room;
        }
        if (cached.selectUserIdsWhoCreatedTextMessagesInRoom(roomId)
            != database.selectUserIdsWhoCreatedTextMessagesInRoom(roomId))
            return QStringLiteral("authors") + room;
        if (!(cached.discussionChartByRoomId(roomId) == database.discussionChartByRoomId(roomId)))
            return QStringLiteral("discussion chart") + room;
    }
    for (const qint64 userId : userIds) {
        const UnreadTextMessagesSummary held = cached.unreadTextMessagesSummaryByUserId(userId);
        const UnreadTextMessagesSummary stored = database.unreadTextMessagesSummaryByUserId(userId);
        // Both sides are printed, the cache's rooms first. A side with no unread rooms adds
        // nothing, so a text with only " stored " parts means that the cache gave none.
        if (!(held == stored)) {
            return QStringLiteral("unread summary of user %1:").arg(userId) + roomsText(QStringLiteral(" held "), held)
                   + roomsText(QStringLiteral(" stored "), stored);
        }
    }
    // A filter is named by its position from 0, so the second one in the list is reported as
    // filter 1.
    for (qsizetype i = 0; i < issueFilters.size(); ++i) {
        if (!(cached.issueChart(issueFilters[i]) == database.issueChart(issueFilters[i])))
            return QStringLiteral("issue chart of filter %1").arg(i);
    }
    return QString();
}

void CachedTextMessageStorage::buildTextMessageCache()
{
    // The old cache is destroyed before the new one is constructed. With the assignment alone,
    // both would exist for a moment over the same DAO.
    m_textMessageCache.reset();
    m_textMessageCache =
        std::make_unique<storage_cache_impl::TextMessageCache>(m_storageImpl->textMessageDao(), this);
}

// Users and pictures have no cache in this composition and come straight from the SQL storage.
UserDao* CachedTextMessageStorage::userDao()
{
    return m_storageImpl->userDao();
}

UserPictureDao* CachedTextMessageStorage::userPictureDao()
{
    return m_storageImpl->userPictureDao();
}

RoomDao* CachedTextMessageStorage::roomDao()
{
    return m_roomCache.get();
}

// The same object that join() and leave() use, so a membership written through this getter also
// reaches the listener.
UserToRoomRelationDao* CachedTextMessageStorage::userToRoomRelationDao()
{
    return m_userToRoomRelationCache.get();
}

// The pointer is valid until restart(), which destroys the cache behind it; callers must ask again
// afterwards.
TextMessageDao* CachedTextMessageStorage::textMessageDao()
{
    return m_textMessageCache.get();
}

// From here on the getters hand out the SQL storage's own objects, so restart() leaves these
// pointers valid.
AttachmentDao* CachedTextMessageStorage::attachmentDao()
{
    return m_storageImpl->attachmentDao();
}

AttachmentUploadTaskDao* CachedTextMessageStorage::attachmentUploadTaskDao()
{
    return m_storageImpl->attachmentUploadTaskDao();
}

AttachmentDownloadTaskDao* CachedTextMessageStorage::attachmentDownloadTaskDao()
{
    return m_storageImpl->attachmentDownloadTaskDao();
}

LocalDataItemDao* CachedTextMessageStorage::localDataItemDao()
{
    return m_storageImpl->localDataItemDao();
}

ServerPropertyDao* CachedTextMessageStorage::serverPropertyDao()
{
    return m_storageImpl->serverPropertyDao();
}

UserSessionSnapshotDao* CachedTextMessageStorage::userSessionSnapshotDao()
{
    return m_storageImpl->userSessionSnapshotDao();
}

const QString& CachedTextMessageStorage::databaseFilePathName() const
{
    return m_storageImpl->databaseFilePathName();
}
}
