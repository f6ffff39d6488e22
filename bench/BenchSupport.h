#pragma once

// What the benchmarks share: sizes from the environment, the application and the event-loop
// turns the storage's batches need, and sqlite3 called directly for fixtures and baselines.
// Setup faults end the run (qFatal): a figure over a broken fixture means nothing. Main thread only.

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <cstddef>
#include <functional>
#include <utility>

namespace bench
{
// The positive integer in the environment variable, else the fallback.
qint64 sizeFromEnvironment(const char* name, qint64 fallback);

void ensureApplication();

// Call before a function-local static that holds a storage: the application and Qt's connection
// registry, from which a storage removes its connection when it is deleted, are made first and so
// go last at exit.
void ensureApplicationOutlivesStatics();

// Lets the batch commit run, as the end of an event-loop turn does.
void runEventLoopTurn();

// Times `fill` on a new storage in each iteration: `open` makes it, untimed, on a file in a new
// temporary folder, and deleting it afterwards is not timed either.
template <typename Open, typename Fill>
void fillNewStorageEachIteration(benchmark::State& state, Open open, Fill fill)
{
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir dir;
        auto storage = open(dir.filePath(QStringLiteral("bench.db")));
        state.ResumeTiming();
        fill(*storage);
        state.PauseTiming();
        storage.reset();
        state.ResumeTiming();
    }
}

// Ends a batch every `size` rows, and the last one on finish.
class Batches
{
public:
    Batches(qint64 size, std::function<void()> endBatch) : m_size(size), m_endBatch(std::move(endBatch)) {}
    void rowDone()
    {
        if (++m_inBatch == m_size) {
            m_endBatch();
            m_inBatch = 0;
        }
    }
    void finish() { m_endBatch(); }

private:
    qint64 m_size;
    std::function<void()> m_endBatch;
    qint64 m_inBatch = 0;
};

// Fatal unless the result is SQLITE_OK, SQLITE_DONE or SQLITE_ROW.
void check(sqlite3* db, int result, const char* what);
sqlite3* open(const QString& path);
void exec(sqlite3* db, const QString& sql);
sqlite3_stmt* prepare(sqlite3* db, const QString& sql);

// A prepared statement that binds the values in order (qint64, int, QString as text, QByteArray
// as a blob, nullptr as NULL) and runs once per call; a failed step is fatal.
class Insert
{
public:
    Insert(sqlite3* db, const QString& sql) : m_db(db), m_statement(prepare(db, sql)) {}
    // "INSERT INTO table VALUES (?, ...)" with one placeholder per column.
    Insert(sqlite3* db, const QString& table, int columnCount);
    ~Insert() { sqlite3_finalize(m_statement); }
    Insert(const Insert&) = delete;
    Insert& operator=(const Insert&) = delete;

    template <typename... Values>
    void operator()(const Values&... values)
    {
        int position = 1;
        (bind(position++, values), ...);
        run();
    }
    // Binds every column of the other statement's current row as it is, and runs once.
    void copyRow(sqlite3_stmt* row);

private:
    void run();
    void bind(int position, qint64 value) { sqlite3_bind_int64(m_statement, position, value); }
    void bind(int position, int value) { sqlite3_bind_int64(m_statement, position, value); }
    void bind(int position, std::nullptr_t) { sqlite3_bind_null(m_statement, position); }
    void bind(int position, const QString& value);
    void bind(int position, const QByteArray& value);

    sqlite3* m_db;
    sqlite3_stmt* m_statement;
};

// A raw connection to a storage's file (foreign keys on, as the storage has them) with one
// statement, for the insert baselines: a failed step skips the benchmark instead of ending the run.
class RawInsert
{
public:
    RawInsert(const QString& path, const char* sql);
    ~RawInsert();
    RawInsert(const RawInsert&) = delete;
    RawInsert& operator=(const RawInsert&) = delete;

    sqlite3_stmt* statement() const { return m_statement; }
    void begin() { sqlite3_exec(m_db, "BEGIN", nullptr, nullptr, nullptr); }
    void commit() { sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr); }
    void commitAndBegin()
    {
        commit();
        begin();
    }
    // Runs the bound statement; false (with the error noted) when it fails.
    bool step(benchmark::State& state);

private:
    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_statement = nullptr;
};
}
