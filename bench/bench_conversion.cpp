// Converting a previous-generation (version 8) database: one conversion of a generated file with
// 1,000 users, 100 rooms of 20 members and 100,000 messages (every tenth an issue, every fifth
// with an edit time and read marks in its metadata, every hundredth with an attachment), against
// raw SQLite copying the same rows into the same tables in the same run: a prepared-insert loop
// over two connections, as the conversion streams them, and one INSERT ... SELECT per table. The
// baselines bind the old blobs unchanged where the conversion re-encodes them.
//
//   KORVEL_BENCH_V8_MESSAGES (default 100000)
//   build-rel/bench/korvel_bench --benchmark_filter=Conversion
#include "BenchSupport.h"

#include <storage_impl/V8ToV9DatabaseConvertor.h>

#include <qtaux_core/prime/ByteArrayUtil.h>
#include <qtaux_core/serialization/ArgList.h>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

namespace
{
using bench::check;
using bench::exec;
using bench::Insert;
using bench::open;
using bench::prepare;

// Read once at program start. The generated rows, the reported counters and the checks after each
// copy all follow from this value.
const qint64 MessageCount = bench::sizeFromEnvironment("KORVEL_BENCH_V8_MESSAGES", 100000);
constexpr int UserCount = 1000;
constexpr int RoomCount = 100;
constexpr int MembersPerRoom = 20;
// A fixed base instead of the clock, so that the generated timestamps are the same in each run.
constexpr qint64 BaseUtcMillis = 1600000000000;

// A version 8 table: the columns of that generation, and the version 9 values as SQL expressions
// over them, in version 9 column order (what the baselines copy).
struct V8Table
{
    const char* name;
    // Pasted between the parentheses of CREATE TABLE, so it holds the key constraints as well as
    // the columns.
    const char* columns;
    // Matched to the new table by position alone, since neither baseline names the target columns.
    // A constant fills a column without an old source, and an old column may be dropped:
    // TEXT_MESSAGE supplies 0 as its fifth value and leaves out PRIORITY.
    const char* v9Values;
};

// The tables are created and copied in this order. The baselines copy with foreign keys enabled,
// so tables that others refer to, such as ROOM and USER, stand before USER_TO_ROOM_RELATION,
// TEXT_MESSAGE and ATTACHMENT. The expression USER_ROLES & 1 keeps the lowest bit: 3 becomes 1 and
// 2 becomes 0. The tables that generateV8 does not fill still take part, with no rows.
constexpr V8Table V8Tables[] = {
    {"ID_COUNTER", "ENTITY_TYPE INTEGER PRIMARY KEY, NEXT_ENTITY_ID INTEGER", "ENTITY_TYPE, NEXT_ENTITY_ID"},
    {"ROOM", "ROOM_ID INTEGER PRIMARY KEY, ROOM_TYPE INTEGER, ROOM_NAME TEXT, LAST_MODIFIED_UTC_MILLIS INTEGER",
     "ROOM_ID, ROOM_TYPE, ROOM_NAME, NULL, LAST_MODIFIED_UTC_MILLIS, LAST_MODIFIED_UTC_MILLIS"},
    {"USER",
     "USER_ID INTEGER PRIMARY KEY, USER_NAME TEXT, PASSWORD_HASH TEXT, ACCOUNT_STATUS INTEGER, USER_ROLES INTEGER, "
     "PROFILE_FIELDS BLOB, LAST_MODIFIED_UTC_MILLIS INTEGER",
     "USER_ID, USER_NAME, PASSWORD_HASH, ACCOUNT_STATUS, USER_ROLES & 1, PROFILE_FIELDS, LAST_MODIFIED_UTC_MILLIS, "
     "LAST_MODIFIED_UTC_MILLIS"},
    {"USER_TO_ROOM_RELATION", "USER_ID INTEGER, ROOM_ID INTEGER, STATE INTEGER, PRIMARY KEY (USER_ID, ROOM_ID)",
     "USER_ID, ROOM_ID, STATE"},
    {"USER_PICTURE", "USER_ID INTEGER PRIMARY KEY, USER_PICTURE_DATA BLOB, LAST_MODIFIED_UTC_MILLIS INTEGER",
     "USER_ID, USER_PICTURE_DATA, NULL, LAST_MODIFIED_UTC_MILLIS, LAST_MODIFIED_UTC_MILLIS"},
    {"TEXT_MESSAGE",
     "TEXT_MESSAGE_ID INTEGER PRIMARY KEY, USER_ID INTEGER, ROOM_ID INTEGER, PARENT_TEXT_MESSAGE_ID INTEGER, "
     "CONTENT_TYPE INTEGER, CONTENT BLOB, PRIORITY INTEGER, METADATA BLOB, CREATED_UTC_MILLIS INTEGER, "
     "LAST_MODIFIED_UTC_MILLIS INTEGER",
     "TEXT_MESSAGE_ID, USER_ID, ROOM_ID, PARENT_TEXT_MESSAGE_ID, 0, CONTENT_TYPE, CONTENT, METADATA, "
     "CREATED_UTC_MILLIS, LAST_MODIFIED_UTC_MILLIS"},
    {"ATTACHMENT",
     "ATTACHMENT_ID INTEGER PRIMARY KEY, TEXT_MESSAGE_ID INTEGER, ROOM_ID INTEGER, ATTACHMENT_STATE INTEGER, "
     "FILE_NAME TEXT, FILE_SIZE INTEGER, FILE_CHECKSUM BLOB, FILE_METADATA BLOB, HAS_THUMBNAIL INTEGER, "
     "LAST_MODIFIED_UTC_MILLIS INTEGER",
     "ATTACHMENT_ID, TEXT_MESSAGE_ID, ROOM_ID, ATTACHMENT_STATE, FILE_NAME, FILE_SIZE, FILE_CHECKSUM, NULL, "
     "LAST_MODIFIED_UTC_MILLIS, LAST_MODIFIED_UTC_MILLIS"},
    {"ATTACHMENT_DOWNLOAD_TASK", "ATTACHMENT_ID INTEGER PRIMARY KEY, FILE_PATH_NAME TEXT, STATE INTEGER",
     "ATTACHMENT_ID, FILE_PATH_NAME, STATE"},
    {"ATTACHMENT_UPLOAD_TASK", "ATTACHMENT_ID INTEGER PRIMARY KEY, FILE_PATH_NAME TEXT, STATE INTEGER",
     "ATTACHMENT_ID, FILE_PATH_NAME, STATE"},
    {"LOCAL_DATA_ITEM", "LOCAL_DATA_ITEM_ID INTEGER PRIMARY KEY, DATA_TYPE INTEGER, DATA BLOB",
     "LOCAL_DATA_ITEM_ID, DATA_TYPE, DATA"},
    {"SERVER_PROPERTY", "TYPE INTEGER PRIMARY KEY, DATA BLOB", "TYPE, DATA"},
};

// Builds a list of lists: each field is a two-element list of type and value, serialised on its
// own and appended to the outer list as a byte array.
QByteArray profileFields(int userId)
{
    // The qint16 parameter fixes the width at which the type is appended; a bare literal such as 2
    // would be appended as an int.
    const auto field = [](qint16 type, const auto& value) {
        ArgList field;
        field.append(type);
        field.append(value);
        return field.toByteArray();
    };
    ArgList fields;
    fields.append(field(2, QStringLiteral("First%1").arg(userId)));
    fields.append(field(4, QStringLiteral("Last%1").arg(userId)));
    fields.append(field(11, QStringList{QStringLiteral("user%1@example.com").arg(userId)}));
    return fields.toByteArray();
}

// Both conditions can hold: message 10 gets the issue values and the properties, message 5 the
// properties alone, and message 7 the bytes of an empty list. The result thus differs in size from
// row to row, in a repeatable way.
QByteArray metadata(qint64 messageId, int userId, qint64 createdUtcMillis)
{
    ArgList metadata;
    if (messageId % 10 == 0) {
        // The casts select the append overload, and with it the type stored for each element, so
        // they are part of the format.
        metadata.append(qint8(1));
        metadata.append(qint16(256));
        metadata.append(qint8(3));
        metadata.append(qint8(2));
        metadata.append(qint8(5));
        metadata.append(qint64(userId));
    }
    if (messageId % 5 == 0) {
        QByteArray lastEdited;
        ByteArrayUtil::appendInt64(lastEdited, createdUtcMillis + 100);
        QByteArray readTimestamps;
        // Two pairs of user id and time, appended as plain 64-bit values, 32 bytes in all. The
        // second id is the next user, wrapping from 1000 to 1, so it differs from the first and
        // stays within the generated users.
        for (const qint64 value : {qint64(userId), BaseUtcMillis + messageId, qint64(userId % UserCount + 1), BaseUtcMillis})
            ByteArrayUtil::appendInt64(readTimestamps, value);
        // Alternates a 16-bit key with its bytes. The whole list is then serialised and appended
        // to the metadata as one byte array after its own tag.
        ArgList properties;
        properties.append(qint16(1));
        properties.append(lastEdited);
        properties.append(qint16(2));
        properties.append(readTimestamps);
        metadata.append(qint8(6));
        metadata.append(properties.toByteArray());
    }
    return metadata.toByteArray();
}

// Used for the generated file and for the empty one, so the tables the baselines fill come from
// the same old schema as the data they copy.
void createV8Tables(sqlite3* db)
{
    for (const V8Table& table : V8Tables)
        exec(db, QStringLiteral("CREATE TABLE %1 (%2)").arg(QLatin1String(table.name), QLatin1String(table.columns)));
}

// Writes the whole file from counters and fixed formulas, with no random values, so a given
// message count produces the same rows each time.
void generateV8(const QString& path)
{
    sqlite3* db = open(path);
    // One transaction around all inserts; otherwise SQLite would commit each row separately, which
    // makes generating the file far slower.
    exec(db, QStringLiteral("BEGIN"));
    createV8Tables(db);
    {
        // The inserts live in an inner block so that they are gone before the commit and the
        // close. sqlite3_close refuses a connection that still has unfinalised statements.
        Insert counter(db, "ID_COUNTER", 2);
        // Each counter holds the next free id, one above the highest in use: 1001 for users, 101
        // for rooms and, by default, 100001 for messages.
        counter(1, UserCount + 1);
        counter(2, RoomCount + 1);
        counter(3, MessageCount + 1);
        Insert user(db, "USER", 7);
        for (int userId = 1; userId <= UserCount; ++userId)
            user(userId, QStringLiteral("user%1").arg(userId), QString(40, QLatin1Char('a')), 0, userId == 1 ? 1 : 0,
                 profileFields(userId), BaseUtcMillis + userId);
        Insert room(db, "ROOM", 4);
        Insert membership(db, "USER_TO_ROOM_RELATION", 3);
        for (int roomId = 1; roomId <= RoomCount; ++roomId) {
            room(roomId, roomId % 2, QStringLiteral("room%1").arg(roomId), BaseUtcMillis);
            // Each room takes 20 consecutive users: room 1 has 21 to 40, and room 50 wraps round
            // to 1 to 20. The users within a room are distinct, so the primary key of user and
            // room holds. The first member gets state 1.
            for (int member = 0; member < MembersPerRoom; ++member)
                membership((roomId * MembersPerRoom + member) % UserCount + 1, roomId, member == 0 ? 1 : 0);
        }
        Insert message(db, "TEXT_MESSAGE", 10);
        Insert attachment(db, "ATTACHMENT", 10);
        int attachmentId = 0;
        for (qint64 messageId = 1; messageId <= MessageCount; ++messageId) {
            // Messages go round the rooms in turn: message 7 falls in room 8 and message 100 in
            // room 1.
            const int roomId = int(messageId % RoomCount) + 1;
            // The same formula as for the memberships, so the author is a member of the room.
            // Message 7 in room 8 gives (160 + 7) % 1000 + 1 = 168, and that room has users 161 to
            // 180. As 20 divides 100, messageId % 20 is the same for all messages of a room, so
            // each room has a single author.
            const int userId = int((roomId * MembersPerRoom + messageId % MembersPerRoom) % UserCount) + 1;
            const qint64 created = BaseUtcMillis + messageId * 1000;
            // Every seventh message names the one before it as its parent, a row that is already
            // inserted; the others have 0. The content type runs through 1 to 5.
            message(messageId, userId, roomId, messageId % 7 == 0 ? messageId - 1 : 0, int(1 + messageId % 5),
                    QStringLiteral("Message %1 with some ordinary text in it").arg(messageId).toUtf8(), 3,
                    metadata(messageId, userId, created), created, created + 500);
            // Gives MessageCount / 100 attachments, which rowCount relies on. These messages all
            // have messageId % 100 == 0, so their attachments belong to room 1.
            if (messageId % 100 == 0) {
                ++attachmentId;
                attachment(attachmentId, messageId, roomId, 1, QStringLiteral("file%1.pdf").arg(attachmentId),
                           12345, QByteArray(20, '\x02'), nullptr, attachmentId % 2, created);
            }
        }
    }
    exec(db, QStringLiteral("COMMIT"));
    sqlite3_close(db);
}

// The generated version 8 file, and an empty version 9 file with the tables the conversion makes
// (converted from an empty version 8 file) for the baselines to fill.
struct Fixture
{
    // Owns the folder both paths point into, and deletes it with its contents when the fixture is
    // destroyed.
    QTemporaryDir dir;
    QString v8Path;
    QString emptyV9Path;
};

const Fixture& fixture()
{
    // Built on the first call and kept until the program exits, so the three benchmarks share one
    // generated file. They call this before their loops, which keeps the generation out of the
    // timing.
    static const std::unique_ptr<Fixture> fixture = [] {
        bench::ensureApplication();
        auto result = std::make_unique<Fixture>();
        result->v8Path = result->dir.filePath(QStringLiteral("generated_v8.db"));
        generateV8(result->v8Path);
        const QString emptyFolder = result->dir.filePath(QStringLiteral("empty"));
        QDir().mkpath(emptyFolder);
        sqlite3* db = open(QDir(emptyFolder).filePath(V8ToV9DatabaseConvertor::v8DatabaseFileName()));
        createV8Tables(db);
        // Closed before the conversion, which opens the file by its folder and expected name.
        sqlite3_close(db);
        // Letting the converter make the empty file keeps the baselines on its real tables; a
        // schema written out here could drift away from them.
        if (!V8ToV9DatabaseConvertor().tryToConvertIfNotExists(emptyFolder))
            qFatal("Cannot convert an empty version 8 file");
        result->emptyV9Path = QDir(emptyFolder).filePath(V8ToV9DatabaseConvertor::v9DatabaseFileName());
        return result;
    }();
    return *fixture;
}

qint64 messageCountOf(const QString& path)
{
    sqlite3* db = open(path);
    sqlite3_stmt* count = prepare(db, QStringLiteral("SELECT COUNT(*) FROM TEXT_MESSAGE"));
    // A query that yields no row gives -1, which cannot equal the expected count, so callers treat
    // it as a failed copy.
    const qint64 result = sqlite3_step(count) == SQLITE_ROW ? sqlite3_column_int64(count, 0) : -1;
    sqlite3_finalize(count);
    sqlite3_close(db);
    return result;
}

qint64 rowCount()
{
    // Must follow generateV8: 3 counter rows, then users, rooms, memberships, messages and
    // attachments. With the defaults that is 3 + 1000 + 100 + 2000 + 100000 + 1000 = 104103.
    return 3 + UserCount + RoomCount + RoomCount * MembersPerRoom + MessageCount + MessageCount / 100;
}

void report(benchmark::State& state)
{
    // Items are messages and not rows, so the rates of the three benchmarks compare directly.
    state.SetItemsProcessed(state.iterations() * MessageCount);
    state.counters["messages"] = double(MessageCount);
    state.counters["rows"] = double(rowCount());
}

void BM_ConversionV8ToV9(benchmark::State& state)
{
    const Fixture& files = fixture();
    for (auto _ : state) {
        state.PauseTiming();
        // A new folder for each iteration, because the converter works only where no converted
        // file exists yet. Copying the old file in is not timed.
        QTemporaryDir folder;
        QFile::copy(files.v8Path, folder.filePath(V8ToV9DatabaseConvertor::v8DatabaseFileName()));
        state.ResumeTiming();
        const bool converted = V8ToV9DatabaseConvertor().tryToConvertIfNotExists(folder.path());
        state.PauseTiming();
        // A success result alone is not trusted: the messages in the new file are counted as well,
        // with the timer stopped.
        if (!converted ||
            messageCountOf(folder.filePath(V8ToV9DatabaseConvertor::v9DatabaseFileName())) != MessageCount)
            state.SkipWithError("conversion failed");
        state.ResumeTiming();
    }
    report(state);
}

// Runs the copy, timed, once per iteration into a fresh copy of the empty version 9 file, then
// checks untimed that every message arrived.
template <typename Copy>
void copyIntoEmptyV9(benchmark::State& state, Copy copy)
{
    // The copy receives the old path, shared by all iterations and therefore not to be modified,
    // and the new path, which belongs to this iteration.
    const Fixture& files = fixture();
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir folder;
        const QString v9Path = folder.filePath(V8ToV9DatabaseConvertor::v9DatabaseFileName());
        QFile::copy(files.emptyV9Path, v9Path);
        state.ResumeTiming();
        // The copy has to commit and close its connections before returning, since the count below
        // uses a connection of its own and sees committed rows only.
        copy(files.v8Path, v9Path);
        state.PauseTiming();
        if (messageCountOf(v9Path) != MessageCount)
            state.SkipWithError("copy failed");
        state.ResumeTiming();
    }
    report(state);
}

// Two connections, one forward SELECT and one prepared INSERT per table, one transaction: the
// conversion's own shape without Qt and without the re-encoding.
void BM_ConversionRawSqliteCopyLoop(benchmark::State& state)
{
    copyIntoEmptyV9(state, [](const QString& v8Path, const QString& v9Path) {
        sqlite3* v8 = open(v8Path);
        sqlite3* v9 = open(v9Path);
        exec(v9, QStringLiteral("PRAGMA foreign_keys = ON"));
        exec(v9, QStringLiteral("BEGIN TRANSACTION"));
        for (const V8Table& table : V8Tables) {
            sqlite3_stmt* select = prepare(v8, QStringLiteral("SELECT %1 FROM %2").arg(QLatin1String(table.v9Values),
                                                                                      QLatin1String(table.name)));
            // The width of the SELECT sets the number of insert parameters, so v9Values has to
            // yield one value for each column of the new table.
            const int columnCount = sqlite3_column_count(select);
            // Scoped to one table, so the insert is gone before the commit and before its
            // connection is closed.
            Insert insert(v9, QLatin1String(table.name), columnCount);
            while (sqlite3_step(select) == SQLITE_ROW)
                insert.copyRow(select);
            // Finalised for each table, so no statement is left on the old connection when it is
            // closed.
            sqlite3_finalize(select);
        }
        exec(v9, QStringLiteral("COMMIT"));
        sqlite3_close(v9);
        sqlite3_close(v8);
    });
}

// One INSERT ... SELECT per table from the attached old file: the floor of copying these rows.
void BM_ConversionRawSqliteInsertSelect(benchmark::State& state)
{
    copyIntoEmptyV9(state, [](const QString& v8Path, const QString& v9Path) {
        sqlite3* v9 = open(v9Path);
        exec(v9, QStringLiteral("PRAGMA foreign_keys = ON"));
        sqlite3_stmt* attach = prepare(v9, QStringLiteral("ATTACH DATABASE ? AS v8"));
        const QByteArray v8File = QFile::encodeName(v8Path);
        // Binding the path avoids quoting it inside the SQL text. SQLITE_TRANSIENT makes SQLite
        // take its own copy of the bytes.
        sqlite3_bind_text(attach, 1, v8File.constData(), int(v8File.size()), SQLITE_TRANSIENT);
        check(v9, sqlite3_step(attach), "attach");
        sqlite3_finalize(attach);
        exec(v9, QStringLiteral("BEGIN TRANSACTION"));
        // Both files have tables of the same names, so main and v8 tell them apart. The rows stay
        // inside SQLite and do not pass through bound parameters.
        for (const V8Table& table : V8Tables)
            exec(v9, QStringLiteral("INSERT INTO main.%1 SELECT %2 FROM v8.%1")
                         .arg(QLatin1String(table.name), QLatin1String(table.v9Values)));
        exec(v9, QStringLiteral("COMMIT"));
        sqlite3_close(v9);
    });
}
}

// One iteration handles the whole database, so the count is fixed at three instead of being left
// to the library. Real time includes waiting for the disk, which CPU time would leave out. The
// baselines use the same settings to stay comparable.
BENCHMARK(BM_ConversionV8ToV9)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ConversionRawSqliteCopyLoop)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ConversionRawSqliteInsertSelect)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
