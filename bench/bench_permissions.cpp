// Permission checks against the engine reads they make, in the same run: the checker on a
// CreateTextMessageRequest in a public room with all three permission layers, on a
// StartCallRequest in a private room of two, and the intercom restriction of a summary naming
// 4 x 50 public rooms. The baselines are the bare sub-engine reads of each check (the
// membership, user, room and basic set behind each effective-permission computation, and the
// requester's status), served by the storage cache like the checks' own.
//   build/bench/korvel_bench --benchmark_filter='Permission'
#include "BenchSupport.h"

#include <network_message_processor/impl/PermissionChecker.h>
#include <permission_watchers/restrictUserIntercomSummaryByPermissions.h>

#include <client_server_protocol/src/SessionCallMessages.h>
#include <client_server_protocol/src/TextMessageMessages.h>

#include <engine/Engine.h>
#include <engine/RoomEngine.h>
#include <engine/ServerPropertyEngine.h>
#include <engine/UserEngine.h>
#include <engine/UserToRoomRelationEngine.h>

#include <storage/RoomDao.h>
#include <storage/ServerPropertyDao.h>
#include <storage/StorageCache.h>
#include <storage/UserDao.h>
#include <storage/UserToRoomRelationDao.h>
#include <storage_cache/createStorageCache.h>
#include <storage_impl/StorageImpl.h>

#include <persistent_data_entities/Room.h>
#include <persistent_data_entities/ServerProperty.h>
#include <persistent_data_entities/User.h>
#include <persistent_data_entities/UserIntercomSummary.h>
#include <persistent_data_entities/UserToRoomRelation.h>
#include <persistent_data_entities/UserToRoomRelationSet.h>

#include <benchmark/benchmark.h>

#include <memory>

namespace
{
constexpr qint64 Requester = 1;
constexpr qint64 Peer = 2;
constexpr qint64 PublicRoom = 1;
constexpr qint64 PrivateRoom = 2;
// The intercom rooms take the ids 100 to 299, four sets of 50, which must stay clear of the ids 1
// and 2 of the other two rooms.
constexpr qint64 FirstIntercomRoom = 100;
constexpr int IntercomRoomsPerSet = 50;

// One engine for the run: the requester with a personal layer in the public room, whose own set
// denies screen sharing, over a basic public set that denies nudges; the private room of two; and
// 200 public rooms of the requester for the intercom sets.
struct Permissions
{
    // Declared before the engine, so it is destroyed after it: the directory with the database
    // file goes only once the engine is gone.
    QTemporaryDir dir;
    std::unique_ptr<Engine> engine;

    static Permissions& instance()
    {
        // This call has to come before the static below, as statics are destroyed in the reverse
        // order of their construction.
        bench::ensureApplicationOutlivesStatics();
        static Permissions permissions;
        return permissions;
    }

private:
    Permissions()
    {
        bench::ensureApplication();
        // All rows are written through the cache's DAOs before the engine is created on it, so the
        // engine starts with the complete data.
        StorageCache* cache =
            createStorageCache(new StorageImpl(dir.filePath(QStringLiteral("bench.db")), nullptr), nullptr);
        for (const qint64 userId : {Requester, Peer})
            cache->userDao()->insertOrReplaceUser(User(userId, QStringLiteral("user%1").arg(userId),
                                                       QStringLiteral("hash"), UserStatus::Active, false,
                                                       UserProperties(), 1, 1));
        // The basic layer grants everything but nudges, so the actions measured here are not
        // denied by it.
        RoomPermissions basic = RoomPermissions::allGranted();
        basic.setCanSendNudge(PermissionState::Denied);
        cache->serverPropertyDao()->insertOrReplaceServerProperty(
            ServerProperty::fromBasicPublicRoomPermissions(basic));
        // One set of properties serves the public room and all the intercom rooms; its own layer
        // sets nothing but the denial of screen sharing.
        RoomProperties publicRoom;
        RoomPermissions specific;
        specific.setCanShareScreen(PermissionState::Denied);
        publicRoom.setSpecificRoomPermissions(specific);
        // Writes one membership row with the given personal layer. A default RoomPermissions, as
        // the private room's members get, leaves that layer without any setting.
        const auto relate = [cache](qint64 userId, qint64 roomId, const RoomPermissions& personal) {
            UserToRoomRelationProperties properties;
            properties.setPersonalRoomPermissions(personal);
            cache->userToRoomRelationDao()->insertOrReplaceUserToRoomRelation(
                UserToRoomRelation(userId, roomId, properties));
        };
        // The personal layer grants the screen sharing that the room's layer denies. Each public
        // room therefore has a setting in all three layers: nudges denied by the basic set,
        // sharing denied by the room and granted to the member.
        RoomPermissions personal;
        personal.setCanShareScreen(PermissionState::Granted);
        cache->roomDao()->insertOrReplaceRoom(
            Room(PublicRoom, RoomType::Public, QStringLiteral("Hall"), publicRoom, 1, 1));
        relate(Requester, PublicRoom, personal);
        cache->roomDao()->insertOrReplaceRoom(Room(PrivateRoom, RoomType::Private, QString(), RoomProperties(), 1, 1));
        relate(Requester, PrivateRoom, RoomPermissions());
        relate(Peer, PrivateRoom, RoomPermissions());
        // Each of these 200 rooms gets the same layers as the public room above, so the cost per
        // room can be compared with the single check.
        for (qint64 roomId = FirstIntercomRoom; roomId < FirstIntercomRoom + 4 * IntercomRoomsPerSet; ++roomId) {
            cache->roomDao()->insertOrReplaceRoom(
                Room(roomId, RoomType::Public, QStringLiteral("room%1").arg(roomId), publicRoom, 1, 1));
            relate(Requester, roomId, personal);
        }
        engine.reset(Engine::create(cache, nullptr));
        bench::runEventLoopTurn();
    }
};

// What one effective-permission computation reads.
void readRoomPermissionLayers(Engine* engine, qint64 userId, qint64 roomId, bool isPublic)
{
    // Four reads per call. The caller states whether the room is public instead of taking it from
    // the room just read, so the flag has to match the stored type, or the other basic set is
    // read.
    benchmark::DoNotOptimize(engine->userToRoomRelationEngine()->findUserToRoomRelation(userId, roomId));
    benchmark::DoNotOptimize(engine->userEngine()->findUserByUserId(userId));
    benchmark::DoNotOptimize(engine->roomEngine()->findRoomByRoomId(roomId));
    if (isPublic)
        benchmark::DoNotOptimize(engine->serverPropertyEngine()->basicPublicRoomPermissions());
    else
        benchmark::DoNotOptimize(engine->serverPropertyEngine()->basicPrivateRoomPermissions());
}

void BM_PermissionCheckCreateTextMessage(benchmark::State& state)
{
    Engine* engine = Permissions::instance().engine.get();
    // The checker is bound to one user and made outside the loop; only checkPermission() is timed.
    const network_message_processor_impl::PermissionChecker checker(Requester, engine);
    const client_server_protocol::CreateTextMessageRequest request(
        1, PublicRoom, 0, TextMessageType::Regular, TextMarkupType::TextPlain, QStringLiteral("hello"), QByteArray());
    // Checked once before timing, since a denial could end the check early and the row would then
    // measure less work than its baseline. A denied request stops the whole run.
    if (!checker.checkPermission(request).isGranted)
        qFatal("the fixture's requester may post");
    for (auto _ : state)
        benchmark::DoNotOptimize(checker.checkPermission(request));
}
BENCHMARK(BM_PermissionCheckCreateTextMessage);

void BM_PermissionCheckCreateTextMessage_EngineReads(benchmark::State& state)
{
    Engine* engine = Permissions::instance().engine.get();
    for (auto _ : state) {
        // With the status read below this makes five reads per pass. The requester is looked up
        // twice, once for the layers and once for the status.
        readRoomPermissionLayers(engine, Requester, PublicRoom, true);
        benchmark::DoNotOptimize(engine->userEngine()->findUserByUserId(Requester)); // the requester's status
    }
}
BENCHMARK(BM_PermissionCheckCreateTextMessage_EngineReads);

void BM_PermissionCheckStartCall(benchmark::State& state)
{
    Engine* engine = Permissions::instance().engine.get();
    const network_message_processor_impl::PermissionChecker checker(Requester, engine);
    // The call is from the requester to the peer, the two members of the private room, so the
    // check has both of them to look at.
    const client_server_protocol::StartCallRequest request(1, QByteArray(16, 'c'), PrivateRoom, Peer);
    if (!checker.checkPermission(request).isGranted)
        qFatal("the fixture's requester may call");
    for (auto _ : state)
        benchmark::DoNotOptimize(checker.checkPermission(request));
}
BENCHMARK(BM_PermissionCheckStartCall);

void BM_PermissionCheckStartCall_EngineReads(benchmark::State& state)
{
    Engine* engine = Permissions::instance().engine.get();
    for (auto _ : state) {
        // A pass makes twelve reads: four for each user's layers, then the room, its member list,
        // the callee's membership and the requester's status. The room and the callee's membership
        // are read again although the layers cover them, because the repeats are part of the cost
        // compared.
        readRoomPermissionLayers(engine, Requester, PrivateRoom, false);
        benchmark::DoNotOptimize(engine->roomEngine()->findRoomByRoomId(PrivateRoom));
        benchmark::DoNotOptimize(engine->userToRoomRelationEngine()->selectUserToRoomRelationsByRoomId(PrivateRoom));
        readRoomPermissionLayers(engine, Peer, PrivateRoom, false);
        benchmark::DoNotOptimize(
            engine->userToRoomRelationEngine()->findUserToRoomRelation(Peer, PrivateRoom)); // callee
        benchmark::DoNotOptimize(engine->userEngine()->findUserByUserId(Requester));
    }
}
BENCHMARK(BM_PermissionCheckStartCall_EngineReads);

// Names each intercom room exactly once. Set 2, for example, holds 100 + 2 * 50 = 200 up to 249,
// and the last room of set 3 is 299, which matches the range the fixture creates.
UserIntercomSummary intercomSummary()
{
    QList<IntercomPeers> sets;
    for (int set = 0; set < 4; ++set) {
        QList<qint64> roomIds;
        for (int i = 0; i < IntercomRoomsPerSet; ++i)
            roomIds.append(FirstIntercomRoom + set * IntercomRoomsPerSet + i);
        sets.append(IntercomPeers(roomIds));
    }
    return UserIntercomSummary(Requester, sets[0], sets[1], sets[2], sets[3]);
}

void BM_PermissionRestrictIntercomSummary(benchmark::State& state)
{
    Engine* engine = Permissions::instance().engine.get();
    const UserIntercomSummary summary = intercomSummary();
    // An unchanged summary proves that no room was dropped, so the timed calls go through all 200
    // rooms with access granted. If the fixture's permissions change so that a room is removed,
    // the run stops here.
    if (restrictUserIntercomSummaryByPermissions(engine, summary) != summary)
        qFatal("the fixture's requester may use the intercom in every room");
    for (auto _ : state)
        benchmark::DoNotOptimize(restrictUserIntercomSummaryByPermissions(engine, summary));
    // Items are rooms, 200 per pass here and in the baseline, so the two rates can be read as cost
    // per room.
    state.SetItemsProcessed(state.iterations() * 4 * IntercomRoomsPerSet);
}
BENCHMARK(BM_PermissionRestrictIntercomSummary);

void BM_PermissionRestrictIntercomSummary_EngineReads(benchmark::State& state)
{
    Engine* engine = Permissions::instance().engine.get();
    for (auto _ : state) {
        // The same 200 rooms in the same order as in the summary, with four reads each, so 800 per
        // pass. The user and the basic set are read again for each room, as one permission
        // computation per room would.
        for (qint64 roomId = FirstIntercomRoom; roomId < FirstIntercomRoom + 4 * IntercomRoomsPerSet; ++roomId)
            readRoomPermissionLayers(engine, Requester, roomId, true);
    }
    state.SetItemsProcessed(state.iterations() * 4 * IntercomRoomsPerSet);
}
BENCHMARK(BM_PermissionRestrictIntercomSummary_EngineReads);
}
