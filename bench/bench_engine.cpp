// Posting text messages through the engine against writing them into the storage cache alone,
// each on a new SQLite file per iteration: 1,000 users, 100 rooms of 10 members, then 100,000
// messages of 100-byte texts, room after room in turn, each by a member of its room, with one
// event-loop turn (one batch transaction) per 100 posts. The engine path is what a client's new
// message takes: creation from parts (the author, room and id checks, the read mark, the created
// event to one listener); the cache path takes a new id and inserts the same message.
//
// Then read marks: 100 users of one room mark its 10,000 messages read by id, each user in one
// call, through the engine (the marks, one local data item per 100 ids, the marked-as-read event)
// against the storage cache's own marking; and the 100 users' unread summaries after it, from the
// cache against the SQL storage beneath it.
//
// Sizes come from the environment:
//   KORVEL_BENCH_ENGINE_POSTS (default 100000), KORVEL_BENCH_ENGINE_ROOMS (default 100),
//   KORVEL_BENCH_ENGINE_READERS (default 100), KORVEL_BENCH_ENGINE_READ_MESSAGES (default 10000).
//   build-rel/bench/korvel_bench --benchmark_filter='EnginePost|EngineMark|EngineUnread'
#include "BenchSupport.h"

#include <engine/Engine.h>
#include <engine/EngineEvent.h>
#include <engine/TextMessageEngine.h>

#include <storage/LocalDataItemDao.h>
#include <storage/RoomDao.h>
#include <storage/StorageCache.h>
#include <storage/TextMessageDao.h>
#include <storage/UserDao.h>
#include <storage/UserToRoomRelationDao.h>
#include <storage_cache/createStorageCache.h>
#include <storage_impl/StorageImpl.h>

#include <persistent_data_entities/LocalDataItemDataType.h>
#include <persistent_data_entities/LocalDataItemList.h>
#include <persistent_data_entities/Room.h>
#include <persistent_data_entities/TextMessage.h>
#include <persistent_data_entities/UnreadTextMessagesSummary.h>
#include <persistent_data_entities/User.h>
#include <persistent_data_entities/UserToRoomRelation.h>

#include <benchmark/benchmark.h>

#include <QDateTime>

#include <memory>

namespace
{
const qint64 PostCount = bench::sizeFromEnvironment("KORVEL_BENCH_ENGINE_POSTS", 100000);
const qint64 RoomCount = bench::sizeFromEnvironment("KORVEL_BENCH_ENGINE_ROOMS", 100);
const qint64 ReaderCount = bench::sizeFromEnvironment("KORVEL_BENCH_ENGINE_READERS", 100);
const qint64 ReadMessageCount = bench::sizeFromEnvironment("KORVEL_BENCH_ENGINE_READ_MESSAGES", 10000);
constexpr qint64 ReadRoom = 1;
constexpr qint64 MembersPerRoom = 10;
constexpr qint64 PostsPerTurn = 100;

// Room r (1-based) has the members (r - 1) * MembersPerRoom + 1 ...; post i goes to room
// i % RoomCount + 1 by its member i / RoomCount % MembersPerRoom.
qint64 roomOfPost(qint64 post)
{
    return post % RoomCount + 1;
}

qint64 authorOfPost(qint64 post)
{
    return (roomOfPost(post) - 1) * MembersPerRoom + post / RoomCount % MembersPerRoom + 1;
}

std::unique_ptr<StorageCache> newSeededCache(const QString& path)
{
    bench::ensureApplication();
    std::unique_ptr<StorageCache> cache(createStorageCache(new StorageImpl(path, nullptr), nullptr));
    for (qint64 roomId = 1; roomId <= RoomCount; ++roomId) {
        cache->roomDao()->insertOrReplaceRoom(
            Room(roomId, RoomType::Public, QStringLiteral("room%1").arg(roomId), RoomProperties(), 1, 1));
        for (qint64 member = 1; member <= MembersPerRoom; ++member) {
            const qint64 userId = (roomId - 1) * MembersPerRoom + member;
            cache->userDao()->insertOrReplaceUser(User(userId, QStringLiteral("user%1").arg(userId),
                                                       QStringLiteral("hash"), UserStatus::Active, false,
                                                       UserProperties(), 1, 1));
            cache->userToRoomRelationDao()->insertOrReplaceUserToRoomRelation(
                UserToRoomRelation(userId, roomId, UserToRoomRelationProperties()));
        }
    }
    bench::runEventLoopTurn();
    return cache;
}

std::unique_ptr<Engine> newSeededEngine(const QString& path)
{
    std::unique_ptr<Engine> engine(Engine::create(newSeededCache(path).release(), nullptr));
    // The server always has listeners; this one only looks at each event.
    QObject::connect(engine.get(), &Engine::engineEvent, engine.get(),
                     [](const EngineEvent& event) { benchmark::DoNotOptimize(event.type()); });
    return engine;
}

const QString& postText()
{
    static const QString text(100, QLatin1Char('y'));
    return text;
}

void BM_EnginePostMessages(benchmark::State& state)
{
    bench::fillNewStorageEachIteration(state, newSeededEngine, [](Engine& engine) {
        TextMessageEngine* messages = engine.textMessageEngine();
        bench::Batches turns(PostsPerTurn, bench::runEventLoopTurn);
        for (qint64 post = 0; post < PostCount; ++post) {
            const qint64 id = messages->createTextMessage(authorOfPost(post), roomOfPost(post), 0,
                                                          TextMessageType::Regular, TextMarkupType::TextPlain,
                                                          postText(), TextMessageProperties());
            if (id < 0)
                qFatal("A post was refused");
            turns.rowDone();
        }
        turns.finish();
    });
    state.SetItemsProcessed(state.iterations() * PostCount);
    state.counters["rooms"] = double(RoomCount);
    state.counters["postsPerTurn"] = double(PostsPerTurn);
}

// The same messages, stamped and read-marked as the engine does, written straight into the cache.
void BM_EnginePostMessagesStorageCacheAlone(benchmark::State& state)
{
    bench::fillNewStorageEachIteration(state, newSeededCache, [](StorageCache& cache) {
        TextMessageDao* dao = cache.textMessageDao();
        bench::Batches turns(PostsPerTurn, bench::runEventLoopTurn);
        for (qint64 post = 0; post < PostCount; ++post) {
            const qint64 now = QDateTime::currentMSecsSinceEpoch();
            TextMessageProperties properties;
            properties.setLastEditedUtcMillis(now);
            properties.textMessageReadTimestamps().insert(authorOfPost(post), now);
            dao->insertTextMessage(TextMessage(dao->nextTextMessageId(), authorOfPost(post), roomOfPost(post), 0,
                                               TextMessageType::Regular, TextMarkupType::TextPlain, postText(),
                                               properties, now, now));
            turns.rowDone();
        }
        turns.finish();
    });
    state.SetItemsProcessed(state.iterations() * PostCount);
    state.counters["rooms"] = double(RoomCount);
    state.counters["postsPerTurn"] = double(PostsPerTurn);
}

// One room of ReaderCount members holding ReadMessageCount messages, none read by anyone.
std::unique_ptr<StorageCache> newCacheWithUnreadRoom(const QString& path)
{
    bench::ensureApplication();
    std::unique_ptr<StorageCache> cache(createStorageCache(new StorageImpl(path, nullptr), nullptr));
    cache->roomDao()->insertOrReplaceRoom(Room(ReadRoom, RoomType::Public, QStringLiteral("read"), RoomProperties(), 1, 1));
    for (qint64 userId = 1; userId <= ReaderCount; ++userId) {
        cache->userDao()->insertOrReplaceUser(User(userId, QStringLiteral("reader%1").arg(userId), QStringLiteral("hash"),
                                                   UserStatus::Active, false, UserProperties(), 1, 1));
        cache->userToRoomRelationDao()->insertOrReplaceUserToRoomRelation(
            UserToRoomRelation(userId, ReadRoom, UserToRoomRelationProperties()));
    }
    TextMessageDao* dao = cache->textMessageDao();
    bench::Batches turns(1000, bench::runEventLoopTurn);
    for (qint64 id = 1; id <= ReadMessageCount; ++id) {
        dao->insertTextMessage(TextMessage(id, id % ReaderCount + 1, ReadRoom, 0, TextMessageType::Regular,
                                           TextMarkupType::TextPlain, postText(), TextMessageProperties(), id, id));
        turns.rowDone();
    }
    turns.finish();
    // What a running server holds already: the readers' summaries.
    for (qint64 userId = 1; userId <= ReaderCount; ++userId)
        dao->unreadTextMessagesSummaryByUserId(userId);
    return cache;
}

FlatSet<qint64> readMessageIds()
{
    QList<qint64> ids;
    for (qint64 id = 1; id <= ReadMessageCount; ++id)
        ids.append(id);
    return FlatSet<qint64>(ids);
}

void setReadCounters(benchmark::State& state)
{
    state.SetItemsProcessed(state.iterations() * ReaderCount * ReadMessageCount);
    state.counters["readers"] = double(ReaderCount);
    state.counters["messages"] = double(ReadMessageCount);
}

std::unique_ptr<Engine> newEngineWithUnreadRoom(const QString& path)
{
    std::unique_ptr<Engine> engine(Engine::create(newCacheWithUnreadRoom(path).release(), nullptr));
    QObject::connect(engine.get(), &Engine::engineEvent, engine.get(),
                     [](const EngineEvent& event) { benchmark::DoNotOptimize(event.type()); });
    return engine;
}

// Items are single read marks (one message for one user).
void BM_EngineMarkMessagesRead(benchmark::State& state)
{
    const FlatSet<qint64> ids = readMessageIds();
    bench::fillNewStorageEachIteration(state, newEngineWithUnreadRoom, [&](Engine& engine) {
        for (qint64 userId = 1; userId <= ReaderCount; ++userId) {
            engine.textMessageEngine()->setTextMessageReadTimestampsByTextMessageIds(ids, userId);
            bench::runEventLoopTurn();
        }
    });
    setReadCounters(state);
}

void BM_EngineMarkMessagesReadStorageCacheAlone(benchmark::State& state)
{
    const FlatSet<qint64> ids = readMessageIds();
    bench::fillNewStorageEachIteration(state, newCacheWithUnreadRoom, [&](StorageCache& cache) {
        for (qint64 userId = 1; userId <= ReaderCount; ++userId) {
            cache.textMessageDao()->setTextMessageReadTimestampsByTextMessageIds(ids, userId,
                                                                                QDateTime::currentMSecsSinceEpoch());
            bench::runEventLoopTurn();
        }
    });
    setReadCounters(state);
}

// The storage once every reader has marked every message through the engine, with the SQL
// storage's text message DAO beside it.
struct MarkedStorage
{
    QTemporaryDir dir;
    std::unique_ptr<Engine> engine;

    static MarkedStorage& instance()
    {
        bench::ensureApplicationOutlivesStatics();
        static MarkedStorage marked;
        return marked;
    }

private:
    MarkedStorage()
    {
        const QString path = dir.filePath(QStringLiteral("bench.db"));
        engine = newEngineWithUnreadRoom(path);
        const FlatSet<qint64> ids = readMessageIds();
        for (qint64 userId = 1; userId <= ReaderCount; ++userId) {
            engine->textMessageEngine()->setTextMessageReadTimestampsByTextMessageIds(ids, userId);
            bench::runEventLoopTurn();
        }
        // Each reader has left one message unread, so the summaries are not all empty.
        for (qint64 userId = 1; userId <= ReaderCount; ++userId) {
            TextMessage unread = engine->textMessageEngine()->findTextMessageByTextMessageId(userId);
            TextMessageReadTimestamps others;
            const QMap<qint64, qint64>& readers = unread.properties().textMessageReadTimestamps().userIdToReadUtcMillis();
            for (auto it = readers.cbegin(); it != readers.cend(); ++it) {
                if (it.key() != userId)
                    others.insert(it.key(), it.value());
            }
            unread.properties().setTextMessageReadTimestamps(others);
            engine->textMessageEngine()->updateTextMessage(unread);
        }
        bench::runEventLoopTurn();
        for (qint64 userId = 1; userId <= ReaderCount; ++userId) {
            const UnreadTextMessagesSummary summary =
                engine->textMessageEngine()->unreadTextMessagesSummaryByUserId(userId);
            if (summary.unreadTextMessageIdsByRoomId().value(ReadRoom) != FlatSet<qint64>({userId}))
                qFatal("Reader %lld should have exactly one unread message", userId);
        }
    }
};

void BM_EngineUnreadSummaryAfterMarking(benchmark::State& state)
{
    MarkedStorage& marked = MarkedStorage::instance();
    TextMessageEngine* messages = marked.engine->textMessageEngine();
    qint64 unread = 0;
    for (auto _ : state) {
        for (qint64 userId = 1; userId <= ReaderCount; ++userId)
            unread += messages->unreadTextMessagesSummaryByUserId(userId).unreadCountByRoomId(ReadRoom);
    }
    benchmark::DoNotOptimize(unread);
    state.SetItemsProcessed(state.iterations() * ReaderCount);
    state.counters["readers"] = double(ReaderCount);
}

// The same summaries computed by the SQL storage from the rows (a second connection on the file).
void BM_EngineUnreadSummaryAfterMarkingSqlStorage(benchmark::State& state)
{
    MarkedStorage& marked = MarkedStorage::instance();
    bench::runEventLoopTurn();
    QTemporaryDir copyDir;
    const QString copy = copyDir.filePath(QStringLiteral("copy.db"));
    {
        sqlite3* db = bench::open(marked.engine->databaseFilePathName());
        bench::exec(db, QStringLiteral("VACUUM INTO '%1'").arg(copy));
        sqlite3_close(db);
    }
    StorageImpl sql(copy, nullptr);
    qint64 unread = 0;
    for (auto _ : state) {
        for (qint64 userId = 1; userId <= ReaderCount; ++userId)
            unread += sql.textMessageDao()->unreadTextMessagesSummaryByUserId(userId).unreadCountByRoomId(ReadRoom);
    }
    benchmark::DoNotOptimize(unread);
    state.SetItemsProcessed(state.iterations() * ReaderCount);
    state.counters["readers"] = double(ReaderCount);
}
}

BENCHMARK(BM_EnginePostMessages)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_EnginePostMessagesStorageCacheAlone)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_EngineMarkMessagesRead)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_EngineMarkMessagesReadStorageCacheAlone)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_EngineUnreadSummaryAfterMarking)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EngineUnreadSummaryAfterMarkingSqlStorage)->Unit(benchmark::kMillisecond);
