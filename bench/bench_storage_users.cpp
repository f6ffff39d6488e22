// Users and memberships in the SQL storage on a real SQLite file: 100,000 users, then 1,000,000
// memberships (every user in 10 of 1,000 rooms), inserted through the DAOs in batches of one
// event-loop turn each (one transaction per batch), against raw SQLite inserts of the same rows
// with the same statements in one transaction per batch; then both tables read back whole through
// the DAOs, against raw SQLite stepping the same rows.
//
// Sizes come from the environment:
//   KORVEL_BENCH_USERS (default 100000), KORVEL_BENCH_ROOMS_PER_USER (default 10),
//   KORVEL_BENCH_USER_ROOMS (rooms, default 1000), KORVEL_BENCH_USER_BATCH (rows per turn, default 10000).
//   build-rel/bench/korvel_bench --benchmark_filter=StorageUser
#include "BenchSupport.h"

#include <storage/RoomDao.h>
#include <storage/UserDao.h>
#include <storage/UserToRoomRelationDao.h>
#include <storage_impl/StorageImpl.h>

#include <persistent_data_entities/Room.h>
#include <persistent_data_entities/User.h>
#include <persistent_data_entities/UserSet.h>
#include <persistent_data_entities/UserToRoomRelation.h>
#include <persistent_data_entities/UserToRoomRelationSet.h>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QFile>
#include <QTemporaryDir>

#include <memory>
#include <vector>

namespace
{
// The four sizes are read from the environment during static initialization, so a variable must be
// set before the process starts; a change made later has no effect.
const qint64 UserCount = bench::sizeFromEnvironment("KORVEL_BENCH_USERS", 100000);
const qint64 RoomsPerUser = bench::sizeFromEnvironment("KORVEL_BENCH_ROOMS_PER_USER", 10);
// Never below RoomsPerUser, because memberships() divides RoomCount by it and needs a step of at
// least 1. With 3 rooms asked for and 10 rooms per user, 10 rooms are used.
const qint64 RoomCount = std::max(bench::sizeFromEnvironment("KORVEL_BENCH_USER_ROOMS", 1000), RoomsPerUser);
const qint64 BatchSize = bench::sizeFromEnvironment("KORVEL_BENCH_USER_BATCH", 10000);
// A fixed base instead of the current time, so each run stores the same timestamps.
constexpr qint64 BaseUtcMillis = 1700000000000;

// The statements the DAOs run, so the baseline does the same work in SQLite.
const char* const InsertUserSql =
    "INSERT INTO USER (USER_ID, USER_NAME, PASSWORD_HASH, ACCOUNT_STATUS, IS_ADMIN, PROPERTIES, CREATED_UTC_MILLIS, "
    "LAST_MODIFIED_UTC_MILLIS) VALUES (?, ?, ?, ?, ?, ?, ?, ?) ON CONFLICT (USER_ID) DO UPDATE SET USER_NAME = "
    "excluded.USER_NAME, PASSWORD_HASH = excluded.PASSWORD_HASH, ACCOUNT_STATUS = excluded.ACCOUNT_STATUS, IS_ADMIN = "
    "excluded.IS_ADMIN, PROPERTIES = excluded.PROPERTIES, CREATED_UTC_MILLIS = excluded.CREATED_UTC_MILLIS, "
    "LAST_MODIFIED_UTC_MILLIS = excluded.LAST_MODIFIED_UTC_MILLIS";
// OR REPLACE would delete a conflicting row and insert the new one. The generated list holds no
// user and room pair twice, so in these benchmarks it acts as a plain insert.
const char* const InsertMembershipSql =
    "INSERT OR REPLACE INTO USER_TO_ROOM_RELATION (USER_ID, ROOM_ID, PROPERTIES) VALUES (?, ?, ?)";
const char* const SelectAllUsersSql = "SELECT * FROM USER ORDER BY USER_ID ASC";
const char* const SelectAllMembershipsSql = "SELECT * FROM USER_TO_ROOM_RELATION ORDER BY USER_ID ASC, ROOM_ID ASC";

// The bulk membership read logs a progress line every 50,000 rows; the lines are still formatted,
// only not written to the terminal.
void dropDebugLines(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    // Warnings and errors still go through Qt's own output function while this handler is
    // installed.
    if (type != QtDebugMsg)
        qt_message_output(type, context, text);
}

const std::vector<User>& users()
{
    // Built on the first call and kept for the whole process, so the DAO and raw benchmarks insert
    // the very same rows in the same order.
    static const std::vector<User> all = [] {
        std::vector<User> list;
        list.reserve(size_t(UserCount));
        // A stored hash has the length of the real stored form.
        const QString passwordHash = QStringLiteral("$argon2id$v=19$m=19456,t=2,p=1$") + QString(22, QLatin1Char('s')) +
                                     QLatin1Char('$') + QString(43, QLatin1Char('h'));
        for (qint64 id = 1; id <= UserCount; ++id) {
            UserProperties properties;
            properties.setFirstName(QStringLiteral("First%1").arg(id));
            properties.setLastName(QStringLiteral("Last%1").arg(id));
            properties.setEmailAddress(QStringLiteral("user%1@example.com").arg(id));
            // Every hundredth user is an admin, starting with user 1: ids 1, 101, 201 and so on,
            // 1,000 of the default 100,000.
            list.emplace_back(id, QStringLiteral("user%1").arg(id), passwordHash, UserStatus::Active, id % 100 == 1,
                              properties, BaseUtcMillis + id, BaseUtcMillis + id);
        }
        return list;
    }();
    return all;
}

// User u is in the rooms (u * 7 + k * RoomCount / RoomsPerUser) % RoomCount + 1, k < RoomsPerUser:
// distinct rooms, spread evenly; one member in twenty is a moderator.
const std::vector<UserToRoomRelation>& memberships()
{
    static const std::vector<UserToRoomRelation> all = [] {
        std::vector<UserToRoomRelation> list;
        list.reserve(size_t(UserCount * RoomsPerUser));
        // The division comes first and rounds down, so the largest offset, (RoomsPerUser - 1) *
        // step, stays below RoomCount and no two offsets of a user meet after the modulo. The
        // defaults give a step of 100 and offsets 0 to 900.
        const qint64 step = RoomCount / RoomsPerUser;
        for (qint64 userId = 1; userId <= UserCount; ++userId) {
            for (qint64 k = 0; k < RoomsPerUser; ++k) {
                UserToRoomRelationProperties properties;
                // With 10 rooms per user, user 11 is a moderator only at k = 9 and user 20 only at
                // k = 0, while users 1 to 10 are moderators nowhere: 10 of the 200 memberships of
                // users 1 to 20.
                properties.setIsModerator((userId + k) % 20 == 0);
                // With the defaults user 1 gets rooms 8, 108, up to 908. User 100 starts at room
                // 701 and wraps to room 1 at k = 3, since (700 + 300) % 1000 + 1 = 1. The + 1
                // keeps ids in 1 to RoomCount, the range insertRoomsThroughDao creates.
                list.emplace_back(userId, (userId * 7 + k * step) % RoomCount + 1, properties);
            }
        }
        return list;
    }();
    return all;
}

void insertUsersThroughDao(StorageImpl& storage)
{
    // By default 100,000 users at 10,000 rows per turn make 10 batches; the memberships below make
    // 100.
    bench::Batches batches(BatchSize, bench::runEventLoopTurn);
    for (const User& user : users()) {
        storage.userDao()->insertOrReplaceUser(user);
        batches.rowDone();
    }
    batches.finish();
}

void insertRoomsThroughDao(StorageImpl& storage)
{
    // Rooms are only groundwork for the memberships, so all of them are queued before a single
    // event-loop turn instead of being split by BatchSize.
    for (qint64 roomId = 1; roomId <= RoomCount; ++roomId)
        storage.roomDao()->insertOrReplaceRoom(Room(roomId, RoomType::Public, QStringLiteral("room%1").arg(roomId),
                                                    RoomProperties(), BaseUtcMillis, BaseUtcMillis));
    bench::runEventLoopTurn();
}

void insertMembershipsThroughDao(StorageImpl& storage)
{
    bench::Batches batches(BatchSize, bench::runEventLoopTurn);
    for (const UserToRoomRelation& membership : memberships()) {
        storage.userToRoomRelationDao()->insertOrReplaceUserToRoomRelation(membership);
        batches.rowDone();
    }
    batches.finish();
}

void insertUsersRaw(const QString& path, benchmark::State& state, const std::vector<QByteArray>& properties)
{
    bench::RawInsert insert(path, InsertUserSql);
    sqlite3_stmt* statement = insert.statement();
    // Each full batch commits and at once opens the next transaction, so the loop always has one
    // open. The first is opened by begin() below, before any row is bound.
    bench::Batches batches(BatchSize, [&] { insert.commitAndBegin(); });
    insert.begin();
    // properties is matched to users() by index, so it must come from userPropertiesBytes(), which
    // walks the same list in the same order.
    for (size_t i = 0; i < users().size(); ++i) {
        const User& user = users()[i];
        // Converted here as the Qt driver converts a bound QString.
        const QByteArray name = user.userName().toUtf8();
        const QByteArray hash = user.passwordHash().toUtf8();
        sqlite3_bind_int64(statement, 1, user.userId());
        // SQLITE_STATIC makes SQLite keep the pointer without copying the bytes, so name and hash
        // must live until the step below has run. They are locals of the loop body and are bound
        // anew for the next row.
        sqlite3_bind_text(statement, 2, name.constData(), int(name.size()), SQLITE_STATIC);
        sqlite3_bind_text(statement, 3, hash.constData(), int(hash.size()), SQLITE_STATIC);
        sqlite3_bind_int(statement, 4, user.status().intValue());
        sqlite3_bind_int(statement, 5, user.isAdmin() ? 1 : 0);
        sqlite3_bind_blob(statement, 6, properties[i].constData(), int(properties[i].size()), SQLITE_STATIC);
        sqlite3_bind_int64(statement, 7, user.createdUtcMillis());
        sqlite3_bind_int64(statement, 8, user.lastModifiedUtcMillis());
        // A failed step ends the loop, but control still reaches the commit after it, so the open
        // transaction is closed either way.
        if (!insert.step(state))
            break;
        batches.rowDone();
    }
    // Closes the transaction left open by begin() or the last commitAndBegin(), including a last
    // batch smaller than BatchSize.
    insert.commit();
}

void insertMembershipsRaw(const QString& path, benchmark::State& state, const std::vector<QByteArray>& properties)
{
    bench::RawInsert insert(path, InsertMembershipSql);
    sqlite3_stmt* statement = insert.statement();
    bench::Batches batches(BatchSize, [&] { insert.commitAndBegin(); });
    insert.begin();
    // As in insertUsersRaw, the index pairs each row with its precomputed bytes, which the
    // caller's vector keeps alive while they are bound.
    for (size_t i = 0; i < memberships().size(); ++i) {
        const UserToRoomRelation& membership = memberships()[i];
        sqlite3_bind_int64(statement, 1, membership.userId());
        sqlite3_bind_int64(statement, 2, membership.roomId());
        sqlite3_bind_blob(statement, 3, properties[i].constData(), int(properties[i].size()), SQLITE_STATIC);
        if (!insert.step(state))
            break;
        batches.rowDone();
    }
    insert.commit();
}

std::unique_ptr<StorageImpl> newStorage(const QString& path)
{
    // The application object has to exist before the storage is made, whichever benchmark the
    // filter lets run first.
    bench::ensureApplication();
    return std::make_unique<StorageImpl>(path, nullptr);
}

// What the memberships point at.
std::unique_ptr<StorageImpl> newStorageWithUsersAndRooms(const QString& path)
{
    auto storage = newStorage(path);
    insertUsersThroughDao(*storage);
    insertRoomsThroughDao(*storage);
    return storage;
}

// The properties bytes the DAOs compute, computed beforehand for the baselines.
const std::vector<QByteArray>& userPropertiesBytes()
{
    // Entry i belongs to users()[i]; insertUsersRaw relies on this. Computing the bytes beforehand
    // keeps their serialization out of the raw timing, while the DAO path pays for it.
    static const std::vector<QByteArray> all = [] {
        std::vector<QByteArray> list;
        for (const User& user : users())
            list.push_back(user.properties().toByteArray());
        return list;
    }();
    return all;
}

const std::vector<QByteArray>& membershipPropertiesBytes()
{
    // Entry i belongs to memberships()[i], as insertMembershipsRaw expects.
    static const std::vector<QByteArray> all = [] {
        std::vector<QByteArray> list;
        list.reserve(memberships().size());
        for (const UserToRoomRelation& membership : memberships())
            list.push_back(membership.properties().toByteArray());
        return list;
    }();
    return all;
}

void BM_StorageUserInsertThroughDao(benchmark::State& state)
{
    // Called only to build the static list before the measured loop; otherwise the first insert
    // would also be charged for generating the users.
    users();
    bench::fillNewStorageEachIteration(state, newStorage, insertUsersThroughDao);
    state.SetItemsProcessed(state.iterations() * UserCount);
    state.counters["batch"] = double(BatchSize);
}

void BM_StorageUserInsertRawSqlite(benchmark::State& state)
{
    // Builds the users as well, since the bytes are derived from them, so neither list is made
    // inside the timed part.
    userPropertiesBytes();
    for (auto _ : state) {
        // Every iteration starts from a new, empty database in its own folder; making the folder
        // and the schema is not timed.
        state.PauseTiming();
        QTemporaryDir dir;
        const QString path = dir.filePath("bench.db");
        // The storage is destroyed at once, before insertUsersRaw opens the same file on its own.
        newStorage(path).reset(); // the same schema and indexes
        state.ResumeTiming();
        // The timed call covers the whole raw run: setting up the RawInsert, all batches and the
        // final commit.
        insertUsersRaw(path, state, userPropertiesBytes());
    }
    state.SetItemsProcessed(state.iterations() * UserCount);
    state.counters["batch"] = double(BatchSize);
}

void BM_StorageUserToRoomRelationInsertThroughDao(benchmark::State& state)
{
    memberships();
    bench::fillNewStorageEachIteration(state, newStorageWithUsersAndRooms, insertMembershipsThroughDao);
    state.SetItemsProcessed(state.iterations() * qint64(memberships().size()));
    state.counters["rooms"] = double(RoomCount);
    state.counters["batch"] = double(BatchSize);
}

void BM_StorageUserToRoomRelationInsertRawSqlite(benchmark::State& state)
{
    membershipPropertiesBytes();
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir dir;
        const QString path = dir.filePath("bench.db");
        // Users and rooms are stored through the DAOs while the clock is stopped, so only the
        // membership rows are measured.
        newStorageWithUsersAndRooms(path).reset();
        state.ResumeTiming();
        insertMembershipsRaw(path, state, membershipPropertiesBytes());
    }
    state.SetItemsProcessed(state.iterations() * qint64(memberships().size()));
    state.counters["rooms"] = double(RoomCount);
    state.counters["batch"] = double(BatchSize);
}

// One filled storage shared by the read benchmarks.
StorageImpl& filledStorage()
{
    // Must come before the statics below. Function-local statics are destroyed in reverse order,
    // and the storage needs the application until its own destruction.
    bench::ensureApplicationOutlivesStatics();
    // Declared before storage so that it is destroyed after it: the folder is removed only once
    // the storage is gone.
    static QTemporaryDir dir;
    static std::unique_ptr<StorageImpl> storage;
    // The first read benchmark to run fills the database and later ones reuse it. Callers fetch
    // the storage before their loop, so the filling is never timed.
    if (!storage) {
        storage = newStorage(dir.filePath("read.db"));
        insertUsersThroughDao(*storage);
        insertRoomsThroughDao(*storage);
        insertMembershipsThroughDao(*storage);
    }
    return *storage;
}

void BM_StorageUserSelectAllThroughDao(benchmark::State& state)
{
    StorageImpl& storage = filledStorage();
    for (auto _ : state) {
        // The set is destroyed at the end of each iteration, so the time covers building all
        // entities and releasing them.
        const UserSet all = storage.userDao()->selectAllUsers();
        // A short read would look fast, so a wrong count marks the run as failed.
        if (all.size() != UserCount)
            state.SkipWithError("wrong user count");
    }
    state.SetItemsProcessed(state.iterations() * UserCount);
}

void BM_StorageUserToRoomRelationSelectAllThroughDao(benchmark::State& state)
{
    StorageImpl& storage = filledStorage();
    // Swapped in only around the loop, and the handler that was active before is put back
    // afterwards, so other benchmarks log as usual.
    const QtMessageHandler previous = qInstallMessageHandler(dropDebugLines);
    for (auto _ : state) {
        const UserToRoomRelationSet all = storage.userToRoomRelationDao()->selectAllUserToRoomRelations();
        if (all.size() != qint64(memberships().size()))
            state.SkipWithError("wrong membership count");
    }
    qInstallMessageHandler(previous);
    state.SetItemsProcessed(state.iterations() * qint64(memberships().size()));
}

// Steps every row of the statement and touches every column as the DAO's row reader would,
// without building entities.
qint64 stepAllRaw(const QString& path, const char* sql, benchmark::State& state)
{
    sqlite3* db = nullptr;
    // A separate read-only connection beside the one the shared storage holds. It is opened and
    // closed on each call, so every iteration also pays for opening and preparing, and starts with
    // an empty SQLite page cache of its own.
    sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
    qint64 rows = 0;
    qint64 sum = 0;
    int result;
    // Leaves the loop on SQLITE_DONE as well as on an error; the check after the loop tells them
    // apart.
    while ((result = sqlite3_step(statement)) == SQLITE_ROW) {
        const int columns = sqlite3_column_count(statement);
        for (int column = 0; column < columns; ++column) {
            // The type is that of the value in this row, not of the declared column. It is asked
            // for before any read, because SQLite leaves it undefined once a value has been
            // converted.
            switch (sqlite3_column_type(statement, column)) {
            case SQLITE_INTEGER:
                sum += sqlite3_column_int64(statement, column);
                break;
            case SQLITE_NULL:
                break;
            default:
                // Text and blobs add only their length to the sum; the pointer is fetched but the
                // bytes are not copied.
                sum += sqlite3_column_bytes(statement, column);
                benchmark::DoNotOptimize(sqlite3_column_blob(statement, column));
            }
        }
        ++rows;
    }
    // If preparing failed, statement is still null and sqlite3_step returns SQLITE_MISUSE, which
    // ends up here too. The message belongs to the connection, so it is read before the close.
    if (result != SQLITE_DONE)
        state.SkipWithError(sqlite3_errmsg(db));
    // Gives the sum a use, so the compiler cannot drop the column reads that feed it.
    benchmark::DoNotOptimize(sum);
    // The statement goes first: sqlite3_close refuses to close a connection that still has
    // unfinalized statements.
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return rows;
}

void BM_StorageUserSelectAllRawSqlite(benchmark::State& state)
{
    // Fills the shared database if no benchmark has done so yet, then reads the same file the DAO
    // benchmark reads.
    const QString path = filledStorage().databaseFilePathName();
    for (auto _ : state) {
        if (stepAllRaw(path, SelectAllUsersSql, state) != UserCount)
            state.SkipWithError("wrong user count");
    }
    state.SetItemsProcessed(state.iterations() * UserCount);
}

void BM_StorageUserToRoomRelationSelectAllRawSqlite(benchmark::State& state)
{
    const QString path = filledStorage().databaseFilePathName();
    for (auto _ : state) {
        if (stepAllRaw(path, SelectAllMembershipsSql, state) != qint64(memberships().size()))
            state.SkipWithError("wrong membership count");
    }
    state.SetItemsProcessed(state.iterations() * qint64(memberships().size()));
}
}

// The insert benchmarks run exactly one iteration, since each needs a fresh database and a full
// load. Wall-clock time is used because waiting for the disk does not show up in CPU time.
BENCHMARK(BM_StorageUserInsertThroughDao)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_StorageUserInsertRawSqlite)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_StorageUserToRoomRelationInsertThroughDao)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_StorageUserToRoomRelationInsertRawSqlite)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
// Reads leave the shared database unchanged, so three iterations can run over the same rows
// without any new setup.
BENCHMARK(BM_StorageUserSelectAllThroughDao)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_StorageUserSelectAllRawSqlite)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_StorageUserToRoomRelationSelectAllThroughDao)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_StorageUserToRoomRelationSelectAllRawSqlite)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
