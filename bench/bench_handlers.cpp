// Session request handlers on the main thread. Posting a text message as request processing does
// it once the session is known (the permission check, the session factory, the handler's start
// and the answer's hand-over) against the text message sub-engine's createTextMessage alone, over
// the same storage cache and SQLite file. And the main-thread part of an administrator's
// users-to-rooms chart (the collection; the checksum runs on the pool) over
// KORVEL_BENCH_CHART_USERS users (10000), against reading every user alone. Log output is dropped.
#include "BenchSupport.h"

#include <network_message_processor/RequestHandler.h>
#include <network_message_processor/impl/PermissionChecker.h>
#include <network_message_processor/impl/UsersToRoomsChartBuilder.h>
#include <network_message_processor/impl/createSessionRequestHandler.h>

#include <korvel_server_core/KorvelServer.h>

#include <client_server_protocol/src/Response.h>
#include <client_server_protocol/src/TextMessageMessages.h>
#include <engine/Engine.h>
#include <engine/RoomEngine.h>
#include <engine/TextMessageEngine.h>
#include <engine/UserEngine.h>
#include <persistent_data_entities/Room.h>
#include <persistent_data_entities/TextMessageProperties.h>
#include <persistent_data_entities/User.h>
#include <persistent_data_entities/UserSet.h>
#include <persistent_data_entities/UserToRoomRelation.h>
#include <storage/StorageCache.h>
#include <storage_cache/createStorageCache.h>
#include <storage_impl/StorageImpl.h>

#include <QCoreApplication>

#include <memory>

namespace
{
using client_server_protocol::CreateTextMessageRequest;
using client_server_protocol::Response;

// Installed by runPosting for the length of a run. A qFatal still aborts the process after this
// handler returns.
void dropMessages(QtMsgType, const QMessageLogContext&, const QString&) {}

// User 2 is not the administrator but is among the first ten users, whom the fixture puts in the
// room, so posting is granted through an ordinary member.
constexpr qint64 kAuthor = 2;
constexpr qint64 kRoom = 10;

// A server over a temporary database: an administrator (1), `userCount` users in all, the first
// ten in one public room.
struct Fixture
{
    // Members are destroyed in reverse order: the parent takes the server with it while the engine
    // still exists, then the engine goes, and the folder holding the database goes last. Keep this
    // order when adding fields.
    QTemporaryDir dir;
    std::unique_ptr<Engine> engine;
    std::unique_ptr<QObject> parent;
    // Owned by the parent object, so it is never deleted directly.
    KorvelServer* server = nullptr;

    // The fixtures are function-local statics, destroyed at process exit, so the application has
    // to be set up to outlive them before anything else is made.
    explicit Fixture(qint64 userCount)
    {
        bench::ensureApplicationOutlivesStatics();
        engine.reset(Engine::create(
            createStorageCache(new StorageImpl(dir.filePath(QStringLiteral("bench.db")), nullptr), nullptr), nullptr));
        parent = std::make_unique<QObject>();
        server = new KorvelServer(KorvelServerConfig(HostPort(QStringLiteral("127.0.0.1"), 0), false,
                                                     dir.filePath(QStringLiteral("attachments")), 1800, 604800),
                                  engine.get(), parent.get());
        UserEngine* users = engine->userEngine();
        for (qint64 id = 1; id <= userCount; ++id) {
            // The loop's id and nextUserId() must agree, counting from 1 on the new database,
            // because the member list and kAuthor refer to users by these numbers. Only the first
            // user gets the administrator flag.
            users->createUser(User(users->nextUserId(), QStringLiteral("user%1").arg(id), QStringLiteral("x"),
                                   UserStatus::Active, id == 1, UserProperties(), 1, 1));
            // Splits a large fill into several commits: 10000 users give ten turns here. With 10
            // users this never runs, and the turn at the end of the constructor commits them.
            if (id % 1000 == 0)
                bench::runEventLoopTurn();
        }
        QList<UserToRoomRelation> members;
        // The limit keeps a fixture of fewer than ten users from adding relations to users that do
        // not exist.
        for (qint64 id = 1; id <= qMin<qint64>(10, userCount); ++id)
            members << UserToRoomRelation(id, kRoom, UserToRoomRelationProperties());
        engine->roomEngine()->createRoom(Room(kRoom, RoomType::Public, QStringLiteral("room"), RoomProperties(), 1, 1),
                                         members);
        bench::runEventLoopTurn();
    }

    // Lets the batch commit and the handlers go.
    static void settle()
    {
        bench::runEventLoopTurn();
        // An ordinary turn of the loop run from outside exec() can leave deleteLater() requests
        // pending, so they are delivered explicitly. This comes second to include objects released
        // during the turn above.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

// Made on first use and shared by both posting benchmarks, so the setup is done once and the
// messages of earlier runs remain in the room.
Fixture& postingFixture()
{
    static Fixture made(10);
    return made;
}

// Runs the body once per iteration and settles after each 256 calls (at 256, 512 and so on) with
// the clock stopped. Commits and deferred deletions therefore stay out of the timing, and handlers
// do not pile up over a long run.
template <typename Body>
void runPosting(benchmark::State& state, Body body)
{
    Fixture& f = postingFixture();
    const QtMessageHandler previous = qInstallMessageHandler(dropMessages);
    qint64 n = 0;
    for (auto _ : state) {
        body(f);
        if (++n % 256 == 0) {
            state.PauseTiming();
            Fixture::settle();
            state.ResumeTiming();
        }
    }
    // Handles what is left since the last multiple of 256. It comes before the old message handler
    // is restored, so output from this work is dropped too.
    Fixture::settle();
    qInstallMessageHandler(previous);
    state.SetItemsProcessed(n);
}

void BM_Handlers_CreateTextMessage_CheckerFactoryHandler(benchmark::State& state)
{
    const CreateTextMessageRequest request(1, kRoom, 0, TextMessageType::Regular, TextMarkupType::TextPlain,
                                           QStringLiteral("Hello, room: a message of ordinary length."),
                                           TextMessageProperties().toByteArray());
    // Context object for the answer connections. Declared outside runPosting, it outlives the last
    // settle, so an answer arriving that late is still received and deleted.
    QObject receiver;
    runPosting(state, [&](Fixture& f) {
        // The permission is checked anew for each message, as its cost is part of what is
        // measured. A denial ends the run, since the times would otherwise describe a path that
        // posts nothing.
        const Permission permission = network_message_processor_impl::PermissionChecker(kAuthor, f.engine.get())
                                          .checkPermission(request);
        if (!permission.isGranted)
            qFatal("posting denied");
        RequestHandler* handler = network_message_processor_impl::createSessionRequestHandler(
            request, kAuthor, QByteArray(32, 's'), f.server, QByteArray());
        // The lambda takes ownership of the response and frees it. The connection must be made
        // before start(), or an answer emitted during that call would be lost and leaked.
        QObject::connect(handler, &RequestHandler::responseCreated, &receiver, [](Response* r) { delete r; });
        handler->start();
    });
}

void BM_Handlers_CreateTextMessage_EngineAlone(benchmark::State& state)
{
    const QString text = QStringLiteral("Hello, room: a message of ordinary length.");
    // Serialized once up front, but parsed back in every iteration, so the decoding counts towards
    // this baseline.
    const QByteArray properties = TextMessageProperties().toByteArray();
    runPosting(state, [&](Fixture& f) {
        f.engine->textMessageEngine()->createTextMessage(kAuthor, kRoom, 0, TextMessageType::Regular,
                                                         TextMarkupType::TextPlain, text,
                                                         TextMessageProperties::fromByteArray(properties));
    });
}

// Kept apart from the posting fixture, so its many users do not weigh on the posting times. It is
// built only when a chart benchmark first asks for it.
Fixture& chartFixture()
{
    static Fixture made(bench::sizeFromEnvironment("KORVEL_BENCH_CHART_USERS", 10000));
    return made;
}

void BM_Handlers_AdministratorChart_MainThreadPart(benchmark::State& state)
{
    Fixture& f = chartFixture();
    qint64 users = 0;
    for (auto _ : state) {
        // Builds the chart for user 1, the administrator. The builder is made afresh in each
        // iteration.
        const UsersToRoomsChart chart = network_message_processor_impl::UsersToRoomsChartBuilder(1, f.engine.get()).build();
        users = chart.userIdToLastModifiedPairs().size();
        benchmark::DoNotOptimize(chart);
    }
    // The size of the last chart built, reported as a plain number and not a rate, to show how
    // many users the time covers.
    state.counters["users"] = double(users);
}

void BM_Handlers_AdministratorChart_AllUsersReadAlone(benchmark::State& state)
{
    Fixture& f = chartFixture();
    for (auto _ : state) {
        const UserSet users = f.engine->userEngine()->selectAllUsers();
        benchmark::DoNotOptimize(users);
    }
}

void BM_Handlers_AdministratorChart_ChecksumOnPool(benchmark::State& state)
{
    Fixture& f = chartFixture();
    // Built once before the loop, so collecting the users is not timed. The checksum is computed
    // here on the benchmark's own thread.
    const UsersToRoomsChart chart = network_message_processor_impl::UsersToRoomsChartBuilder(1, f.engine.get()).build();
    for (auto _ : state)
        benchmark::DoNotOptimize(chart.checksum());
}
}

BENCHMARK(BM_Handlers_CreateTextMessage_CheckerFactoryHandler);
BENCHMARK(BM_Handlers_CreateTextMessage_EngineAlone);
// One iteration of a chart benchmark works through the whole user set, hence milliseconds; the
// posting benchmarks handle one message and keep the default nanoseconds.
BENCHMARK(BM_Handlers_AdministratorChart_MainThreadPart)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Handlers_AdministratorChart_AllUsersReadAlone)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Handlers_AdministratorChart_ChecksumOnPool)->Unit(benchmark::kMillisecond);
