// Posting text messages through the engine against writing them into the storage cache alone,
// each on a new SQLite file per iteration: 1,000 users, 100 rooms of 10 members, then 100,000
// messages of 100-byte texts, room after room in turn, each by a member of its room, with one
// event-loop turn (one batch transaction) per 100 posts. The engine path is what a client's new
// message takes: creation from parts (the author, room and id checks, the read mark, the created
// event to one listener); the cache path takes a new id and inserts the same message.
//
// Sizes come from the environment:
//   KORVEL_BENCH_ENGINE_POSTS (default 100000), KORVEL_BENCH_ENGINE_ROOMS (default 100).
//   build-rel/bench/korvel_bench --benchmark_filter=EnginePost
#include "BenchSupport.h"

#include <engine/Engine.h>
#include <engine/EngineEvent.h>
#include <engine/TextMessageEngine.h>

#include <storage/RoomDao.h>
#include <storage/StorageCache.h>
#include <storage/TextMessageDao.h>
#include <storage/UserDao.h>
#include <storage/UserToRoomRelationDao.h>
#include <storage_cache/createStorageCache.h>
#include <storage_impl/StorageImpl.h>

#include <persistent_data_entities/Room.h>
#include <persistent_data_entities/TextMessage.h>
#include <persistent_data_entities/User.h>
#include <persistent_data_entities/UserToRoomRelation.h>

#include <benchmark/benchmark.h>

#include <QDateTime>

#include <memory>

namespace
{
const qint64 PostCount = bench::sizeFromEnvironment("KORVEL_BENCH_ENGINE_POSTS", 100000);
const qint64 RoomCount = bench::sizeFromEnvironment("KORVEL_BENCH_ENGINE_ROOMS", 100);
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
}

BENCHMARK(BM_EnginePostMessages)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_EnginePostMessagesStorageCacheAlone)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
