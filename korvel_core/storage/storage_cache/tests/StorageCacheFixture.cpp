/*
 * Runs the complete storage cache on a temporary database file and checks its text message cache
 * against the SQL DAO beneath. start() creates the SQL storage and passes it to
 * createStorageCache(), while m_sql stays as a direct way to the lower layer. Users, rooms and
 * memberships are written through the upper layer, and exec() and sql() go beneath it. References
 * from cache(), sql() and storage() must be fetched again after restart().
 */
#include "StorageCacheFixture.h"

#include <storage_cache/createStorageCache.h>
#include <storage_cache/impl/TextMessageCache.h>

#include <storage/RoomDao.h>
#include <storage/TextMessageDao.h>
#include <storage/UserDao.h>
#include <storage/UserToRoomRelationDao.h>
#include <storage_impl/StorageImpl.h>

#include <persistent_data_entities/DiscussionChart.h>
#include <persistent_data_entities/EntityIdRange.h>
#include <persistent_data_entities/EntityIdToLastModifiedMap.h>
#include <persistent_data_entities/IssueChart.h>
#include <persistent_data_entities/IssueFilter.h>
#include <persistent_data_entities/Room.h>
#include <persistent_data_entities/TextMessageSet.h>
#include <persistent_data_entities/UnreadTextMessagesSummary.h>
#include <persistent_data_entities/User.h>
#include <persistent_data_entities/UserToRoomRelation.h>

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

namespace storage_test
{
namespace
{
// One piece per room with the label in front of each, such as " stored 5={...}" for room 5; no
// rooms give an empty text.
QString roomsText(const QString& label, const UnreadTextMessagesSummary& summary)
{
    QString text;
    const UnreadTextMessagesSummary::Map& map = summary.unreadTextMessageIdsByRoomId();
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        text += label + QStringLiteral("%1={%2}").arg(it.key()).arg(it->joinToString(10));
    return text;
}
}

// m_dir is declared before m_path, so the temporary folder exists when the path is made from it.
StorageCacheFixture::StorageCacheFixture() : m_path(m_dir.filePath(QStringLiteral("korvel.db")))
{
    start();
}

// m_storage is declared last and so destroyed first, before m_dir removes the folder with the
// database file.
StorageCacheFixture::~StorageCacheFixture() = default;

void StorageCacheFixture::start()
{
    // The SQL storage comes first because the cache is built over it; m_sql keeps its address for
    // sql() and is not deleted by this class.
    m_sql = new StorageImpl(m_path, nullptr);
    m_storage.reset(createStorageCache(m_sql, nullptr));
}

void StorageCacheFixture::restart()
{
    // This must come before start(): there the new SQL storage is constructed before m_storage
    // lets go of the old cache, so without this line it would open the file before the old
    // snapshot was saved.
    m_storage.reset();
    // The old SQL storage is treated as gone together with the cache, so the pointer is not left
    // on it.
    m_sql = nullptr;
    start();
}

storage_cache_impl::TextMessageCache& StorageCacheFixture::cache()
{
    // A cast to a reference throws std::bad_cast if the storage cache gives another kind of DAO,
    // so a wrong composition shows up at once.
    return dynamic_cast<storage_cache_impl::TextMessageCache&>(*m_storage->textMessageDao());
}

TextMessageDao& StorageCacheFixture::sql()
{
    return *m_sql->textMessageDao();
}

// The name follows the id, so user 4 is "user4"; adding the same id again replaces the user.
void StorageCacheFixture::addUser(qint64 userId)
{
    m_storage->userDao()->insertOrReplaceUser(
        User(userId, QStringLiteral("user%1").arg(userId), QStringLiteral("hash"), UserStatus::Active, false,
             UserProperties(), 1, 1));
}

// The room is public and named after its id, such as "room7" for room 7.
void StorageCacheFixture::addRoom(qint64 roomId)
{
    m_storage->roomDao()->insertOrReplaceRoom(
        Room(roomId, RoomType::Public, QStringLiteral("room%1").arg(roomId), RoomProperties(), 1, 1));
}

void StorageCacheFixture::join(qint64 userId, qint64 roomId)
{
    // The relation carries default properties, and joining again replaces it.
    m_storage->userToRoomRelationDao()->insertOrReplaceUserToRoomRelation(
        UserToRoomRelation(userId, roomId, UserToRoomRelationProperties()));
}

void StorageCacheFixture::leave(qint64 userId, qint64 roomId)
{
    m_storage->userToRoomRelationDao()->deleteUserToRoomRelationByUserIdAndRoomId(userId, roomId);
}

void StorageCacheFixture::exec(const QString& sql)
{
    // The connection is looked up under the file path as its name; false keeps Qt from opening it
    // if it is closed. The statement goes around the caches, which are not told what it changed.
    QSqlQuery query(QSqlDatabase::database(m_path, false));
    if (!query.exec(sql))
        QFAIL(qPrintable(query.lastError().text() + QStringLiteral(" in ") + sql));
}

// Returns at the first mismatch, so later reads are not made. Reading the cache may also fill it,
// so a call can change what the cache holds for the rest of the test.
QString StorageCacheFixture::differenceFromSql(const QList<qint64>& roomIds, const QList<qint64>& userIds,
                                              const QList<qint64>& textMessageIds,
                                              const QList<IssueFilter>& issueFilters)
{
    TextMessageDao& cached = cache();
    TextMessageDao& database = sql();
    for (const qint64 id : textMessageIds) {
        const TextMessage held = cached.findTextMessageByTextMessageId(id);
        const TextMessage stored = database.findTextMessageByTextMessageId(id);
        // The message shows the cache's version first and the database's second. One arg() call
        // fills both, so a % sequence inside a message text stays as it is.
        if (held != stored)
            return QStringLiteral("message %1: %2 instead of %3").arg(id).arg(held.toString(), stored.toString());
    }
    const FlatSet<qint64> idSet(textMessageIds);
    if (cached.selectTextMessagesByTextMessageIds(idSet).list()
        != database.selectTextMessagesByTextMessageIds(idSet).list())
        return QStringLiteral("messages by ids");
    for (const qint64 roomId : roomIds) {
        // Added to the end of each text in this loop, for example "authors of room 4".
        const QString room = QStringLiteral(" of room ") + QString::number(roomId);
        if (cached.textMessageIdToLastModifiedMap(roomId) != database.textMessageIdToLastModifiedMap(roomId))
            return QStringLiteral("last-modified map") + room;
        // Room 4 asks for 12 to 52 and room 5 for 15 to 55, so different rooms are cut at
        // different ids.
        const EntityIdRange range(roomId * 3, roomId * 3 + 40);
        if (cached.textMessageIdToLastModifiedMap(roomId, range)
            != database.textMessageIdToLastModifiedMap(roomId, range))
            return QStringLiteral("last-modified map in a range") + room;
        // Several page sizes, since a checksum that is right for one size says nothing about
        // another.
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
        // The text lists the rooms of both sides, so a room present on one side only can be seen
        // directly.
        if (!(held == stored)) {
            return QStringLiteral("unread summary of user %1:").arg(userId) + roomsText(QStringLiteral(" held "), held)
                   + roomsText(QStringLiteral(" stored "), stored);
        }
    }
    // The index in the result counts from 0 in the order of the given list.
    for (qsizetype i = 0; i < issueFilters.size(); ++i) {
        if (!(cached.issueChart(issueFilters[i]) == database.issueChart(issueFilters[i])))
            return QStringLiteral("issue chart of filter %1").arg(i);
    }
    // A null string, for which isEmpty() is true; empty input lists skip their loops and can lead
    // here too.
    return QString();
}
}
