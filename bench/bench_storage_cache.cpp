// The storage cache against the SQL storage beneath it, on one real SQLite file of 10,000 users,
// 1,000 rooms (each user a member of 10, so 100 members a room) and 1,000,000 messages of 100-byte
// texts (1,000 a room, every fifth a reply), built once per run with raw sqlite3 inserts in a
// temporary folder (about a minute):
//   - lookups by id of users, rooms and memberships, from the cache and from the SQL DAOs;
//   - start-up, from building the storage to the first unread summary of a user and the first
//     discussion chart of a room, without a snapshot of the previous run, with a snapshot of just
//     those two, and with one of every room's chart and 100 users' summaries; and what computing
//     the latter from the database costs;
//   - the unread summary and the discussion chart from the cache and from the SQL DAO;
//   - posting a message (a new id, then the insert) through the cache and through the SQL DAO,
//     one batch transaction per 100 posts.
//   build-rel/bench/korvel_bench --benchmark_filter=StorageCache
#include "BenchSupport.h"

#include <storage/LocalDataItemDao.h>
#include <storage/RoomDao.h>
#include <storage/StorageCache.h>
#include <storage/TextMessageDao.h>
#include <storage/UserDao.h>
#include <storage/UserToRoomRelationDao.h>
#include <storage_cache/createStorageCache.h>
#include <storage_impl/StorageImpl.h>

#include <persistent_data_entities/DiscussionChart.h>
#include <persistent_data_entities/LocalDataItem.h>
#include <persistent_data_entities/LocalDataItemList.h>
#include <persistent_data_entities/Room.h>
#include <persistent_data_entities/RoomProperties.h>
#include <persistent_data_entities/TextMessage.h>
#include <persistent_data_entities/UnreadTextMessagesSummary.h>
#include <persistent_data_entities/User.h>
#include <persistent_data_entities/UserProperties.h>
#include <persistent_data_entities/UserToRoomRelation.h>
#include <persistent_data_entities/UserToRoomRelationProperties.h>
#include <persistent_data_entities/UserToRoomRelationSet.h>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QTemporaryDir>

#include <memory>
#include <vector>

namespace
{
using bench::Insert;

constexpr qint64 UserCount = 10000;
constexpr qint64 RoomCount = 1000;
constexpr qint64 RoomsPerUser = 10;
constexpr qint64 MessageCount = 1000000;
constexpr qint64 PostsPerTurn = 100;
// The user and the room whose derived data the start-up benchmarks ask for.
constexpr qint64 Reader = 1;
constexpr qint64 ReadRoom = 2;
// What the previous run held besides: the charts of every room and the summaries of this many users.
constexpr qint64 HeldSummaryCount = 100;

// User u is in the rooms (u + 100 k) mod 1000 + 1 for k = 0..9.
qint64 roomOfUser(qint64 userId, qint64 k)
{
    return (userId + 100 * k) % RoomCount + 1;
}

// A member of the room: the users u with u mod 1000 == room - 1 are in it (k = 0).
qint64 memberOfRoom(qint64 roomId, qint64 index)
{
    const qint64 userId = (roomId - 1) + RoomCount * (index % (UserCount / RoomCount));
    return userId == 0 ? UserCount : userId;
}

// The schema as the storage makes it, then every row in one transaction.
void buildDatabase(const QString& path)
{
    {
        StorageImpl schema(path, nullptr);
    }
    sqlite3* db = bench::open(path);
    bench::exec(db, QStringLiteral("BEGIN"));
    {
        Insert user(db, QStringLiteral("INSERT INTO USER (USER_ID, USER_NAME, PASSWORD_HASH, ACCOUNT_STATUS, IS_ADMIN, "
                                       "PROPERTIES, CREATED_UTC_MILLIS, LAST_MODIFIED_UTC_MILLIS) VALUES (?, ?, ?, 0, "
                                       "0, ?, 1, 1)"));
        const QByteArray userProperties = UserProperties().toByteArray();
        for (qint64 id = 1; id <= UserCount; ++id)
            user(id, QStringLiteral("user%1").arg(id), QStringLiteral("hash"), userProperties);

        Insert room(db, QStringLiteral("INSERT INTO ROOM (ROOM_ID, ROOM_TYPE, ROOM_NAME, PROPERTIES, "
                                       "CREATED_UTC_MILLIS, LAST_MODIFIED_UTC_MILLIS) VALUES (?, 1, ?, ?, 1, 1)"));
        const QByteArray roomProperties = RoomProperties().toByteArray();
        for (qint64 id = 1; id <= RoomCount; ++id)
            room(id, QStringLiteral("room%1").arg(id), roomProperties);

        Insert membership(db, QStringLiteral("INSERT INTO USER_TO_ROOM_RELATION (USER_ID, ROOM_ID, PROPERTIES) VALUES "
                                             "(?, ?, ?)"));
        const QByteArray membershipProperties = UserToRoomRelationProperties().toByteArray();
        for (qint64 userId = 1; userId <= UserCount; ++userId) {
            for (qint64 k = 0; k < RoomsPerUser; ++k)
                membership(userId, roomOfUser(userId, k), membershipProperties);
        }

        Insert message(db, QStringLiteral("INSERT INTO TEXT_MESSAGE (TEXT_MESSAGE_ID, USER_ID, ROOM_ID, "
                                          "PARENT_TEXT_MESSAGE_ID, TEXT_MESSAGE_TYPE, TEXT_MARKUP_TYPE, "
                                          "TEXT_MESSAGE_TEXT, PROPERTIES, CREATED_UTC_MILLIS, "
                                          "LAST_MODIFIED_UTC_MILLIS) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
        const QByteArray text(100, 'x');
        const QByteArray messageProperties = TextMessageProperties().toByteArray();
        const int regular = TextMessageType(TextMessageType::Regular).intValue();
        const int plain = TextMarkupType(TextMarkupType::TextPlain).intValue();
        std::vector<qint64> lastTopLevel(size_t(RoomCount), 0);
        for (qint64 i = 0; i < MessageCount; ++i) {
            const qint64 id = i + 1;
            const qint64 roomId = i % RoomCount + 1;
            const qint64 parent = i % 5 == 4 ? lastTopLevel[size_t(roomId - 1)] : 0;
            if (parent == 0)
                lastTopLevel[size_t(roomId - 1)] = id;
            message(id, memberOfRoom(roomId, i / RoomCount), roomId, parent, regular, plain, text, messageProperties,
                    1700000000000 + i, 1700000000000 + i);
        }
    }
    // New message ids follow the rows written here.
    bench::exec(db, QStringLiteral("INSERT OR REPLACE INTO ID_COUNTER VALUES (3, %1)").arg(MessageCount + 1));
    bench::exec(db, QStringLiteral("COMMIT"));
    sqlite3_close(db);
}

// The one database of the run and the storage cache over it, opened and closed as the server does.
class Database
{
public:
    static Database& instance()
    {
        bench::ensureApplicationOutlivesStatics();
        static Database database;
        return database;
    }

    ~Database() { close(); }

    // The storage cache, opened unless it is; its inner SQL storage is sql().
    StorageCache& cache()
    {
        if (!m_cache) {
            m_sql = new StorageImpl(m_path, nullptr);
            m_cache.reset(createStorageCache(m_sql, nullptr));
        }
        return *m_cache;
    }

    StorageImpl& sql()
    {
        cache();
        return *m_sql;
    }

    // Deleting the storage cache saves its snapshot and commits.
    void close()
    {
        m_cache.reset();
        m_sql = nullptr;
    }

    // While closed: the bytes of the stored snapshot, or empty bytes when there is none.
    QByteArray snapshotBytes()
    {
        StorageImpl storage(m_path, nullptr);
        const LocalDataItemList items =
            storage.localDataItemDao()->selectLocalDataItemsByDataType(LocalDataItemDataType::StorageCache, -1);
        return items.isEmpty() ? QByteArray() : items.last().data();
    }

    // While closed: no snapshot, as after a run that ended without a clean shutdown.
    void dropSnapshot()
    {
        StorageImpl storage(m_path, nullptr);
        storage.localDataItemDao()->deleteLocalDataItemsByDataType(LocalDataItemDataType::StorageCache);
    }

private:
    Database() : m_path(m_dir.filePath(QStringLiteral("bench.db"))) { buildDatabase(m_path); }

    QTemporaryDir m_dir;
    QString m_path;
    StorageImpl* m_sql = nullptr;
    std::unique_ptr<StorageCache> m_cache;
};

// The same pseudo-random ids for both sides of a comparison.
std::vector<qint64> randomIds(qint64 count, qint64 max)
{
    std::vector<qint64> ids;
    ids.reserve(size_t(count));
    quint64 state = 12345;
    for (qint64 i = 0; i < count; ++i) {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        ids.push_back(qint64((state >> 33) % quint64(max)) + 1);
    }
    return ids;
}

const std::vector<qint64>& lookupUserIds()
{
    static const std::vector<qint64> ids = randomIds(4096, UserCount);
    return ids;
}

const std::vector<qint64>& lookupRoomIds()
{
    static const std::vector<qint64> ids = randomIds(4096, RoomCount);
    return ids;
}

template <typename Lookup>
void lookUp(benchmark::State& state, const std::vector<qint64>& ids, Lookup lookup)
{
    size_t next = 0;
    for (auto _ : state) {
        lookup(ids[next]);
        next = (next + 1) % ids.size();
    }
    state.SetItemsProcessed(state.iterations());
}

UserDao* userDaoOf(bool cached)
{
    Database& database = Database::instance();
    return cached ? database.cache().userDao() : database.sql().userDao();
}

RoomDao* roomDaoOf(bool cached)
{
    Database& database = Database::instance();
    return cached ? database.cache().roomDao() : database.sql().roomDao();
}

UserToRoomRelationDao* membershipDaoOf(bool cached)
{
    Database& database = Database::instance();
    return cached ? database.cache().userToRoomRelationDao() : database.sql().userToRoomRelationDao();
}

TextMessageDao* textMessageDaoOf(bool cached)
{
    Database& database = Database::instance();
    return cached ? database.cache().textMessageDao() : database.sql().textMessageDao();
}

void BM_StorageCacheUserById(benchmark::State& state)
{
    UserDao* dao = userDaoOf(state.range(0) != 0);
    dao->findUserByUserId(1); // the cache loads every user here
    lookUp(state, lookupUserIds(), [dao](qint64 id) { benchmark::DoNotOptimize(dao->findUserByUserId(id)); });
}

void BM_StorageCacheRoomById(benchmark::State& state)
{
    RoomDao* dao = roomDaoOf(state.range(0) != 0);
    dao->findRoomByRoomId(1);
    lookUp(state, lookupRoomIds(), [dao](qint64 id) { benchmark::DoNotOptimize(dao->findRoomByRoomId(id)); });
}

// A membership that exists: the user's first room.
void BM_StorageCacheMembershipByUserAndRoom(benchmark::State& state)
{
    UserToRoomRelationDao* dao = membershipDaoOf(state.range(0) != 0);
    dao->findUserToRoomRelationByUserIdAndRoomId(1, roomOfUser(1, 0));
    lookUp(state, lookupUserIds(), [dao](qint64 id) {
        benchmark::DoNotOptimize(dao->findUserToRoomRelationByUserIdAndRoomId(id, roomOfUser(id, 0)));
    });
}

void BM_StorageCacheMembershipsOfAUser(benchmark::State& state)
{
    UserToRoomRelationDao* dao = membershipDaoOf(state.range(0) != 0);
    dao->selectUserToRoomRelationsByUserId(1);
    lookUp(state, lookupUserIds(), [dao](qint64 id) {
        benchmark::DoNotOptimize(dao->selectUserToRoomRelationsByUserId(id));
    });
}

// What a previous run asked for and so saved: every room's chart and the summaries of the first
// users, the reader among them.
void warmUp(StorageCache& cache)
{
    TextMessageDao* messages = cache.textMessageDao();
    for (qint64 roomId = 1; roomId <= RoomCount; ++roomId)
        messages->discussionChartByRoomId(roomId);
    for (qint64 userId = 1; userId <= HeldSummaryCount; ++userId)
        messages->unreadTextMessagesSummaryByUserId(userId);
}

// From nothing open to the reader's unread summary and the read room's chart. The previous run
// saved no snapshot (0), one of just those two (1), or one of everything warmUp asks for (2).
void BM_StorageCacheStartUp(benchmark::State& state)
{
    const qint64 held = state.range(0);
    Database& database = Database::instance();
    database.close();
    database.dropSnapshot();
    if (held == 1) {
        database.cache().textMessageDao()->unreadTextMessagesSummaryByUserId(Reader);
        database.cache().textMessageDao()->discussionChartByRoomId(ReadRoom);
    } else if (held == 2) {
        warmUp(database.cache());
    }
    database.close();
    qint64 unread = 0;
    qint64 snapshotSize = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (held == 0)
            database.dropSnapshot();
        else
            snapshotSize = database.snapshotBytes().size();
        state.ResumeTiming();
        StorageCache& cache = database.cache();
        const UnreadTextMessagesSummary summary = cache.textMessageDao()->unreadTextMessagesSummaryByUserId(Reader);
        const DiscussionChart chart = cache.textMessageDao()->discussionChartByRoomId(ReadRoom);
        unread = 0;
        for (const FlatSet<qint64>& ids : summary.unreadTextMessageIdsByRoomId())
            unread += ids.size();
        benchmark::DoNotOptimize(chart);
        state.PauseTiming();
        database.close(); // saves again what it restored, or the two it computed
        state.ResumeTiming();
    }
    state.counters["unreadIds"] = double(unread);
    state.counters["snapshotBytes"] = double(snapshotSize);
}

// What the largest snapshot above spares a run: computing what it holds from the database.
void BM_StorageCacheRecomputeWhatTheSnapshotHolds(benchmark::State& state)
{
    Database& database = Database::instance();
    for (auto _ : state) {
        state.PauseTiming();
        database.close();
        database.dropSnapshot();
        StorageCache& cache = database.cache();
        state.ResumeTiming();
        warmUp(cache);
    }
    state.counters["charts"] = double(RoomCount);
    state.counters["summaries"] = double(HeldSummaryCount);
}

void BM_StorageCacheUnreadSummary(benchmark::State& state)
{
    TextMessageDao* dao = textMessageDaoOf(state.range(0) != 0);
    dao->unreadTextMessagesSummaryByUserId(Reader);
    for (auto _ : state)
        benchmark::DoNotOptimize(dao->unreadTextMessagesSummaryByUserId(Reader));
    state.SetItemsProcessed(state.iterations());
    state.counters["roomsOfUser"] = double(RoomsPerUser);
}

void BM_StorageCacheDiscussionChart(benchmark::State& state)
{
    TextMessageDao* dao = textMessageDaoOf(state.range(0) != 0);
    dao->discussionChartByRoomId(ReadRoom);
    for (auto _ : state)
        benchmark::DoNotOptimize(dao->discussionChartByRoomId(ReadRoom));
    state.SetItemsProcessed(state.iterations());
    state.counters["messagesOfRoom"] = double(MessageCount / RoomCount);
}

// Messages by the reader into the read room, whose members' summaries and chart the cache holds
// and patches on every post.
void BM_StorageCachePostMessage(benchmark::State& state)
{
    const bool cached = state.range(0) != 0;
    Database& database = Database::instance();
    StorageCache& cache = database.cache();
    TextMessageDao* dao = textMessageDaoOf(cached);
    if (cached) {
        // The first post would otherwise pay for loading every membership, which the unread
        // summaries need to learn the room's readers.
        cache.userToRoomRelationDao()->selectUserToRoomRelationsByRoomId(ReadRoom);
        for (qint64 index = 0; index < UserCount / RoomCount; ++index)
            cache.textMessageDao()->unreadTextMessagesSummaryByUserId(memberOfRoom(ReadRoom, index));
        cache.textMessageDao()->discussionChartByRoomId(ReadRoom);
        cache.textMessageDao()->textMessageSummaryChecksumByRoomId(ReadRoom, 50);
    }
    const QString text(100, QLatin1Char('y'));
    bench::Batches turns(PostsPerTurn, bench::runEventLoopTurn);
    for (auto _ : state) {
        const qint64 id = dao->nextTextMessageId();
        dao->insertTextMessage(TextMessage(id, memberOfRoom(ReadRoom, 0), ReadRoom, 0, TextMessageType::Regular,
                                           TextMarkupType::TextPlain, text, TextMessageProperties(),
                                           1800000000000 + id, 1800000000000 + id));
        turns.rowDone();
    }
    turns.finish();
    // Rows written past the cache would leave it stale for what follows.
    if (!cached)
        cache.clear();
    state.SetItemsProcessed(state.iterations());
    state.counters["postsPerTurn"] = double(PostsPerTurn);
}

void cacheOrSql(benchmark::internal::Benchmark* benchmark)
{
    benchmark->ArgName("cached")->Arg(1)->Arg(0);
}
}

BENCHMARK(BM_StorageCacheUserById)->Apply(cacheOrSql);
BENCHMARK(BM_StorageCacheRoomById)->Apply(cacheOrSql);
BENCHMARK(BM_StorageCacheMembershipByUserAndRoom)->Apply(cacheOrSql);
BENCHMARK(BM_StorageCacheMembershipsOfAUser)->Apply(cacheOrSql);
BENCHMARK(BM_StorageCacheStartUp)
    ->ArgName("snapshot")
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_StorageCacheRecomputeWhatTheSnapshotHolds)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_StorageCacheUnreadSummary)->Apply(cacheOrSql)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StorageCacheDiscussionChart)->Apply(cacheOrSql)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StorageCachePostMessage)->Apply(cacheOrSql)->Unit(benchmark::kMicrosecond)->UseRealTime();
