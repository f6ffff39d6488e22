// A directory synchronisation run over 10,000 entries that match their local users exactly (the
// usual run: nothing to write), on the engine over the storage cache, against its floor: 10,000
// bare findUserByUserName calls and one selectAllUsers on the same engine. The run does per entry
// the name collection, one lookup for the hash, the util's lookup, profile build and comparison,
// and the picture check; then one selectAllUsers for the missing. It must write nothing: an
// engine event in a timed run skips the benchmark. Target: at most 3 times the floor.
//
// Size from the environment: KORVEL_BENCH_DIRECTORY_USERS (default 10000).
//   build/bench/korvel_bench --benchmark_filter='DirectorySync'
#include "BenchSupport.h"

#include <korvel_server_core/directory_sync/DirectoryServerSynchronizer.h>

#include <engine/Engine.h>
#include <engine/ServerPropertyEngine.h>
#include <engine/UserEngine.h>
#include <ldap/LdapResult.h>
#include <ldap/LdapSearchResultEntry.h>
#include <persistent_data_entities/DirectoryServerOptions.h>
#include <persistent_data_entities/User.h>
#include <persistent_data_entities/UserSet.h>
#include <storage/StorageCache.h>
#include <storage_cache/createStorageCache.h>
#include <storage_impl/StorageImpl.h>

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <memory>

namespace
{
const qint64 UserCount = bench::sizeFromEnvironment("KORVEL_BENCH_DIRECTORY_USERS", 10000);

LdapSearchResultEntry entry(qint64 i)
{
    const QByteArray uid = "user" + QByteArray::number(i);
    LdapSearchResultEntry entry;
    entry.isNull = false;
    entry.objectName = QStringLiteral("uid=%1,ou=people,dc=example,dc=com").arg(QString::fromLatin1(uid));
    entry.attributes = {LdapAttribute(QStringLiteral("uid"), {uid}),
                        LdapAttribute(QStringLiteral("givenName"), {"Given " + uid}),
                        LdapAttribute(QStringLiteral("sn"), {"Surname " + uid}),
                        LdapAttribute(QStringLiteral("mail"), {uid + "@example.com"}),
                        LdapAttribute(QStringLiteral("telephoneNumber"), {"+1 555 0100", "+1 555 0101"}),
                        LdapAttribute(QStringLiteral("title"), {"Engineer"})};
    return entry;
}

void quiet(QtMsgType, const QMessageLogContext&, const QString&) {}

// The engine with the users a first run made from the entries, committed to disk.
struct Directory
{
    Directory()
    {
        engine.reset(Engine::create(createStorageCache(new StorageImpl(dir.filePath(QStringLiteral("bench.db")), nullptr),
                                                       nullptr),
                                    nullptr));
        // Sync off: the synchronizer's own runs never start; the benchmark drives it.
        options = DirectoryServerOptions(true, HostPort(QStringLiteral("127.0.0.1"), 1), true,
                                         QStringLiteral("cn=admin,dc=example,dc=com"), QStringLiteral("secret"),
                                         QStringLiteral("ou=people,dc=example,dc=com"), QStringLiteral("uid"), false,
                                         600000, DirectoryFieldMapping::defaultMapping());
        engine->serverPropertyEngine()->setDirectoryServerOptions(options);
        for (qint64 i = 0; i < UserCount; ++i) {
            entries.append(entry(i));
            userNames.append(QStringLiteral("user%1").arg(i));
        }
        const QtMessageHandler previous = qInstallMessageHandler(quiet); // 10,000 creation lines
        DirectoryServerSynchronizer(engine.get(), nullptr).applySearchResults(options, entries, success);
        qInstallMessageHandler(previous);
        bench::runEventLoopTurn();
        if (engine->userEngine()->selectAllUsers().list().size() != UserCount)
            qFatal("the first run did not create every user");
        QObject::connect(engine.get(), &Engine::engineEvent, engine.get(), [this] { ++events; });
    }

    QTemporaryDir dir;
    std::unique_ptr<Engine> engine;
    DirectoryServerOptions options;
    QList<LdapSearchResultEntry> entries;
    QList<QString> userNames;
    const LdapResult success{LdapResultCode::Success, QString(), QString()};
    qint64 events = 0;
};

Directory& directory()
{
    bench::ensureApplicationOutlivesStatics();
    static Directory directory;
    return directory;
}

void BM_DirectorySyncUnchanged(benchmark::State& state)
{
    Directory& d = directory();
    // Not kept in the static: its timers must go while this thread's timer context exists.
    DirectoryServerSynchronizer synchronizer(d.engine.get(), nullptr);
    for (auto _ : state) {
        synchronizer.applySearchResults(d.options, d.entries, d.success);
        if (d.events != 0) {
            state.SkipWithError("an unchanged run wrote to the engine");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * UserCount);
}

// The floor: what any run must do to compare the entries with the local users.
void BM_DirectorySyncFindUsersBaseline(benchmark::State& state)
{
    Directory& d = directory();
    for (auto _ : state) {
        UserEngine* users = d.engine->userEngine();
        for (const QString& name : std::as_const(d.userNames))
            benchmark::DoNotOptimize(users->findUserByUserName(name));
        benchmark::DoNotOptimize(users->selectAllUsers());
    }
    state.SetItemsProcessed(state.iterations() * UserCount);
}
}

BENCHMARK(BM_DirectorySyncUnchanged)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DirectorySyncFindUsersBaseline)->Unit(benchmark::kMillisecond);
