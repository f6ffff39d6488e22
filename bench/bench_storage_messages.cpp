// The text message storage on a real SQLite file: inserting messages of 200-byte texts spread
// over many rooms in batches of one event-loop turn each (one transaction per batch), against raw
// SQLite inserts of the same rows; then the latest-50 page of one room and the unread summary of
// a user who is a member of 100 rooms.
//
// Sizes come from the environment so that a default run stays short:
//   KORVEL_BENCH_MESSAGES (default 100000), KORVEL_BENCH_ROOMS (default 1000),
//   KORVEL_BENCH_BATCH (messages per event-loop turn, default 1000).
//   KORVEL_BENCH_MESSAGES=1000000 build/bench/korvel_bench --benchmark_filter=Storage
#include "BenchSupport.h"

#include <storage/TextMessageDao.h>
#include <storage_impl/StorageImpl.h>

#include <persistent_data_entities/TextMessage.h>
#include <persistent_data_entities/TextMessageSet.h>
#include <persistent_data_entities/UnreadTextMessagesSummary.h>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <memory>
#include <vector>

namespace
{
constexpr qint64 UserCount = 100;
constexpr qint64 Reader = 1;
constexpr int ReaderRoomCount = 100;
constexpr int PageSize = 50;

const qint64 MessageCount = bench::sizeFromEnvironment("KORVEL_BENCH_MESSAGES", 100000);
const qint64 RoomCount = bench::sizeFromEnvironment("KORVEL_BENCH_ROOMS", 1000);
const qint64 BatchSize = bench::sizeFromEnvironment("KORVEL_BENCH_BATCH", 1000);

// Every message i goes to room i % rooms; every fifth is a reply to the room's latest top-level one.
const std::vector<TextMessage>& messages()
{
    static const std::vector<TextMessage> all = [] {
        std::vector<TextMessage> list;
        list.reserve(size_t(MessageCount));
        std::vector<qint64> lastTopLevel(size_t(RoomCount), 0);
        const QString text = QString(200, QLatin1Char('x'));
        for (qint64 i = 0; i < MessageCount; ++i) {
            const qint64 id = i + 1;
            const qint64 roomIndex = i % RoomCount;
            const qint64 parent = i % 5 == 4 ? lastTopLevel[size_t(roomIndex)] : 0;
            if (parent == 0)
                lastTopLevel[size_t(roomIndex)] = id;
            list.emplace_back(id, 1 + i % UserCount, 1 + roomIndex, parent, TextMessageType::Regular,
                              TextMarkupType::TextPlain, text, TextMessageProperties(), 1700000000000 + i,
                              1700000000000 + i);
        }
        return list;
    }();
    return all;
}

// A new storage file with the users, the rooms and the reader's memberships. The referenced
// tables are made here unless the storage already has them.
std::unique_ptr<StorageImpl> newStorage(const QString& path)
{
    bench::ensureApplication();
    auto storage = std::make_unique<StorageImpl>(path, nullptr);
    QSqlQuery query(QSqlDatabase::database(path, false));
    query.exec("CREATE TABLE IF NOT EXISTS USER (USER_ID INTEGER PRIMARY KEY, USER_NAME TEXT UNIQUE NOT NULL, "
               "PASSWORD_HASH TEXT NOT NULL, ACCOUNT_STATUS INTEGER NOT NULL, IS_ADMIN INTEGER NOT NULL, PROPERTIES "
               "BLOB, CREATED_UTC_MILLIS INTEGER NOT NULL, LAST_MODIFIED_UTC_MILLIS INTEGER NOT NULL)");
    query.exec("CREATE TABLE IF NOT EXISTS ROOM (ROOM_ID INTEGER PRIMARY KEY, ROOM_TYPE INTEGER NOT NULL, ROOM_NAME "
               "TEXT, PROPERTIES BLOB, CREATED_UTC_MILLIS INTEGER NOT NULL, LAST_MODIFIED_UTC_MILLIS INTEGER NOT NULL)");
    query.exec("CREATE TABLE IF NOT EXISTS USER_TO_ROOM_RELATION (USER_ID INTEGER NOT NULL, ROOM_ID INTEGER NOT NULL, "
               "PROPERTIES BLOB, PRIMARY KEY (USER_ID, ROOM_ID), FOREIGN KEY (USER_ID) REFERENCES USER (USER_ID), "
               "FOREIGN KEY (ROOM_ID) REFERENCES ROOM (ROOM_ID))");
    query.exec("BEGIN");
    for (qint64 user = 1; user <= UserCount; ++user)
        query.exec(QString("INSERT INTO USER VALUES (%1, 'user%1', '', 0, 0, NULL, 1, 1)").arg(user));
    for (qint64 room = 1; room <= RoomCount; ++room)
        query.exec(QString("INSERT INTO ROOM VALUES (%1, 1, 'room%1', NULL, 1, 1)").arg(room));
    for (qint64 room = 1; room <= std::min<qint64>(ReaderRoomCount, RoomCount); ++room)
        query.exec(QString("INSERT INTO USER_TO_ROOM_RELATION VALUES (%1, %2, NULL)").arg(Reader).arg(room));
    query.exec("COMMIT");
    return storage;
}

void insertThroughDao(TextMessageDao* dao)
{
    bench::Batches batches(BatchSize, bench::runEventLoopTurn);
    for (const TextMessage& message : messages()) {
        dao->insertTextMessage(message);
        batches.rowDone();
    }
    batches.finish();
}

void BM_StorageTextMessageInsertThroughDao(benchmark::State& state)
{
    messages();
    bench::fillNewStorageEachIteration(state, newStorage,
                                       [](StorageImpl& storage) { insertThroughDao(storage.textMessageDao()); });
    state.SetItemsProcessed(state.iterations() * MessageCount);
    state.counters["rooms"] = double(RoomCount);
    state.counters["batch"] = double(BatchSize);
}

// The same rows through sqlite3 directly: one prepared statement, values bound as the DAO binds
// them (the properties bytes computed beforehand), one transaction per batch.
void BM_StorageTextMessageInsertRawSqlite(benchmark::State& state)
{
    struct Row
    {
        QByteArray text;
        QByteArray properties;
    };
    std::vector<Row> rows;
    rows.reserve(messages().size());
    for (const TextMessage& message : messages())
        rows.push_back({message.text().toUtf8(), message.properties().toByteArray()});

    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir dir;
        const QString path = dir.filePath("bench.db");
        newStorage(path).reset(); // the same schema, users and rooms
        auto insert = std::make_unique<bench::RawInsert>(
            path, "INSERT INTO TEXT_MESSAGE (TEXT_MESSAGE_ID, USER_ID, ROOM_ID, PARENT_TEXT_MESSAGE_ID, "
                  "TEXT_MESSAGE_TYPE, TEXT_MARKUP_TYPE, TEXT_MESSAGE_TEXT, PROPERTIES, CREATED_UTC_MILLIS, "
                  "LAST_MODIFIED_UTC_MILLIS) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
        sqlite3_stmt* statement = insert->statement();
        state.ResumeTiming();
        bench::Batches batches(BatchSize, [&] { insert->commitAndBegin(); });
        insert->begin();
        for (size_t i = 0; i < rows.size(); ++i) {
            const TextMessage& message = messages()[i];
            sqlite3_bind_int64(statement, 1, message.textMessageId());
            sqlite3_bind_int64(statement, 2, message.userId());
            sqlite3_bind_int64(statement, 3, message.roomId());
            sqlite3_bind_int64(statement, 4, message.parentTextMessageId());
            sqlite3_bind_int(statement, 5, message.textMessageType().intValue());
            sqlite3_bind_int(statement, 6, message.textMarkupType().intValue());
            sqlite3_bind_blob(statement, 7, rows[i].text.constData(), int(rows[i].text.size()), SQLITE_STATIC);
            sqlite3_bind_blob(statement, 8, rows[i].properties.constData(), int(rows[i].properties.size()),
                              SQLITE_STATIC);
            sqlite3_bind_int64(statement, 9, message.createdUtcMillis());
            sqlite3_bind_int64(statement, 10, message.lastModifiedUtcMillis());
            insert->step(state);
            batches.rowDone();
        }
        insert->commit();
        state.PauseTiming();
        insert.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * qint64(rows.size()));
    state.counters["rooms"] = double(RoomCount);
    state.counters["batch"] = double(BatchSize);
}

// One filled storage shared by the read benchmarks.
TextMessageDao* filledDao()
{
    bench::ensureApplicationOutlivesStatics();
    static QTemporaryDir dir;
    static std::unique_ptr<StorageImpl> storage;
    if (!storage) {
        storage = newStorage(dir.filePath("read.db"));
        insertThroughDao(storage->textMessageDao());
    }
    return storage->textMessageDao();
}

void BM_StorageLatestPageOfARoom(benchmark::State& state)
{
    TextMessageDao* dao = filledDao();
    qint64 room = 0;
    for (auto _ : state) {
        const TextMessageSet page = dao->selectLatestTextMessagesInRoom(1 + room, 0, PageSize);
        benchmark::DoNotOptimize(page.size());
        room = (room + 1) % RoomCount;
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["messagesPerRoom"] = double(MessageCount) / double(RoomCount);
}

void BM_StorageUnreadSummaryOfAUserIn100Rooms(benchmark::State& state)
{
    TextMessageDao* dao = filledDao();
    for (auto _ : state) {
        const UnreadTextMessagesSummary summary = dao->unreadTextMessagesSummaryByUserId(Reader);
        benchmark::DoNotOptimize(summary.unreadTextMessageIdsByRoomId().size());
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["rooms"] = double(std::min<qint64>(ReaderRoomCount, RoomCount));
}
}

BENCHMARK(BM_StorageTextMessageInsertThroughDao)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_StorageTextMessageInsertRawSqlite)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_StorageLatestPageOfARoom)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StorageUnreadSummaryOfAUserIn100Rooms)->Unit(benchmark::kMillisecond);
