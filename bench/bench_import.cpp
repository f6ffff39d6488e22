// An import of 1000 users with passwords through its handler (stored forms made on the global
// thread pool at the default cost, then one main-thread call writing users and memberships with
// the engine's signals blocked), against creating the same 1000 users and memberships through the
// engine with a hash made beforehand. Both report the longest main-thread stall seen by a 1 ms
// probe timer ("stall_ms"); the import's target is under 50 ms. Log output is dropped.
#include "BenchSupport.h"

#include <network_message_processor/RequestHandler.h>
#include <network_message_processor/impl/createSessionRequestHandler.h>

#include <korvel_server_core/KorvelServer.h>

#include <client_server_protocol/src/Response.h>
#include <client_server_protocol/src/UserRoomMessages.h>
#include <engine/Engine.h>
#include <engine/RoomEngine.h>
#include <engine/UserEngine.h>
#include <engine/UserToRoomRelationEngine.h>
#include <persistent_data_entities/PasswordHash.h>
#include <persistent_data_entities/Room.h>
#include <persistent_data_entities/User.h>
#include <persistent_data_entities/UserToRoomRelation.h>
#include <storage/StorageCache.h>
#include <storage_cache/createStorageCache.h>
#include <storage_impl/StorageImpl.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QSignalBlocker>
#include <QTimer>

#include <memory>

namespace
{
constexpr int kUsers = 1000;
// The fixture creates this room before any round runs, and both benchmarks enter their new users
// as its members.
constexpr qint64 kRoomId = 10;

void dropMessages(QtMsgType, const QMessageLogContext&, const QString&) {}

// The longest gap between two turns of a 1 ms timer while it runs, less the interval.
class StallProbe
{
public:
    // Every gap is measured from the previous timeout, the first from construction, so the probe
    // has to be made just before the work it watches. The timer fires from the event loop of this
    // thread: code that holds the thread delays it, and the delay shows as a long gap.
    StallProbe()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(1);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            m_longestNs = qMax(m_longestNs, m_clock.nsecsElapsed());
            m_clock.restart();
        });
        m_clock.start();
        m_timer.start();
    }
    // A longest gap of 43,000,000 ns gives (43,000,000 - 1,000,000) / 1e6 = 42 ms. A gap shorter
    // than the interval would come out negative and is reported as 0.
    double stallMs() const { return qMax<qint64>(0, m_longestNs - 1000000) / 1e6; }
    // Counts the gap still open when the probe is read.
    void stop()
    {
        m_longestNs = qMax(m_longestNs, m_clock.nsecsElapsed());
        m_timer.stop();
    }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_longestNs = 0;
};

// Members are destroyed in reverse order: the server goes before the engine it points to, and the
// directory with the database file goes last.
struct Fixture
{
    QTemporaryDir dir;
    std::unique_ptr<Engine> engine;
    std::unique_ptr<KorvelServer> server;
    // Shared by both benchmarks and raised once per iteration, so user names stay distinct in the
    // one database they fill.
    int round = 0;

    Fixture()
    {
        bench::ensureApplicationOutlivesStatics();
        engine.reset(Engine::create(
            createStorageCache(new StorageImpl(dir.filePath(QStringLiteral("bench.db")), nullptr), nullptr), nullptr));
        server = std::make_unique<KorvelServer>(KorvelServerConfig(HostPort(QStringLiteral("127.0.0.1"), 0), false,
                                                                   dir.filePath(QStringLiteral("attachments")), 1800,
                                                                   604800),
                                                engine.get(), nullptr);
        const qint64 adminId = engine->userEngine()->nextUserId();
        engine->userEngine()->createUser(User(adminId, QStringLiteral("admin"), QStringLiteral("h"), UserStatus::Active,
                                              true, UserProperties(), 1, 1));
        engine->roomEngine()->createRoom(Room(kRoomId, RoomType::Public, QStringLiteral("all"), RoomProperties(), 1, 1),
                                         {UserToRoomRelation(adminId, kRoomId, UserToRoomRelationProperties())});
        // Lets events posted by the setup run here, not in the first measured iteration.
        bench::runEventLoopTurn();
    }
};

Fixture& fixture()
{
    // Built on the first call, so a run that selects neither benchmark opens no database. Users
    // made by one benchmark are still there when the next one starts.
    static Fixture made;
    return made;
}

void BM_ImportUsersWithPasswords(benchmark::State& state)
{
    Fixture& f = fixture();
    // The handler is process-wide, so the previous one is kept and put back after the loop.
    const QtMessageHandler previous = qInstallMessageHandler(dropMessages);
    double longest = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const int round = ++f.round;
        QList<UserToImport> users;
        for (int i = 0; i < kUsers; ++i)
            users.append(UserToImport(QStringLiteral("import%1_%2").arg(round).arg(i),
                                      QStringLiteral("password%1").arg(i), UserStatus::Active, false, UserProperties(),
                                      FlatSet<qint64>({kRoomId}), {}));
        const client_server_protocol::ImportUsersRequest request(round, users);
        state.ResumeTiming();

        // Made after the list is built; otherwise building 1000 entries would count as a stall.
        StallProbe probe;
        RequestHandler* handler = network_message_processor_impl::createSessionRequestHandler(
            request, 1, QByteArray("s"), f.server.get(), {});
        bool answered = false;
        // Connected before start(), so an answer given during that call is not missed. The slot
        // owns the response and deletes it.
        QObject::connect(handler, &RequestHandler::responseCreated, [&answered](client_server_protocol::Response* r) {
            delete r;
            answered = true;
        });
        handler->start();
        // Sleeps until an event arrives instead of spinning. The probe's timer also wakes it about
        // every millisecond, so the flag is looked at again soon after it is set.
        while (!answered)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        bench::runEventLoopTurn();
        probe.stop();
        // The worst iteration is kept, not an average, because one long stall is what matters.
        longest = qMax(longest, probe.stallMs());
    }
    qInstallMessageHandler(previous);
    state.counters["stall_ms"] = longest;
    state.SetItemsProcessed(state.iterations() * kUsers);
}
// Wall-clock time is needed because the hashing runs on pool threads, whose work the main thread's
// CPU time leaves out.
BENCHMARK(BM_ImportUsersWithPasswords)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

// What the import's main-thread call does, with the stored form already made, in one call.
void BM_CreateUsersWithPreparedHashes(benchmark::State& state)
{
    Fixture& f = fixture();
    const QString hash = PasswordHash::make(QStringLiteral("password"));
    double longest = 0;
    for (auto _ : state) {
        const int round = ++f.round;
        StallProbe probe;
        // The work runs from a zero timer, inside the event loop, like the import's main-thread
        // call. It captures locals by reference, so it has to finish in the two turns below,
        // before they go out of scope.
        QTimer::singleShot(0, [&] {
            const QSignalBlocker blocker(f.engine.get());
            UserEngine* users = f.engine->userEngine();
            for (int i = 0; i < kUsers; ++i) {
                const qint64 id = users->nextUserId();
                const qint64 now = QDateTime::currentMSecsSinceEpoch();
                // The "made" prefix keeps these names apart from the "import" ones; round 4 gives
                // made4_0 to made4_999.
                users->createUser(User(id, QStringLiteral("made%1_%2").arg(round).arg(i), hash, UserStatus::Active,
                                       false, UserProperties(), now, now));
                f.engine->userToRoomRelationEngine()->createUserToRoomRelation(
                    UserToRoomRelation(id, kRoomId, UserToRoomRelationProperties()));
            }
        });
        bench::runEventLoopTurn();
        bench::runEventLoopTurn();
        probe.stop();
        longest = qMax(longest, probe.stallMs());
    }
    state.counters["stall_ms"] = longest;
    state.SetItemsProcessed(state.iterations() * kUsers);
}
BENCHMARK(BM_CreateUsersWithPreparedHashes)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
}
