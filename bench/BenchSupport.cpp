/*
 * Provides the benchmarks' process set-up, thin helpers over SQLite and the program's entry point.
 * main() makes no application itself: the first ensureApplication() call does, and later calls
 * find it in place. Errors take two routes: exec(), prepare() and Insert pass results to check(),
 * which ends the process, while RawInsert::step() reports to the benchmark's state and lets the
 * run go on.
 */
#include "BenchSupport.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QSqlDatabase>
#include <QStringList>
#include <QThreadPool>
#include <QTimer>

#include <benchmark/benchmark.h>

namespace bench
{
qint64 sizeFromEnvironment(const char* name, qint64 fallback)
{
    bool ok = false;
    // ok is false for an unset variable, for text such as "5k" and for a number beyond qint64, so
    // these take the fallback as 0 and negatives do.
    const qint64 value = qEnvironmentVariable(name).toLongLong(&ok);
    return ok && value > 0 ? value : fallback;
}

void ensureApplication()
{
    if (!QCoreApplication::instance()) {
        // QApplication keeps references to argc and argv, so both must live as long as it does.
        static int argc = 1;
        static char name[] = "korvel_bench";
        static char* argv[] = {name, nullptr};
        // The widget kit's benchmarks draw widgets, which need a QApplication; without a display
        // they draw offscreen.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        // Qt's connection registry before the application, so that it goes after it at exit: the
        // application's last clean-up removes the remaining connections from it.
        QSqlDatabase::connectionNames();
        static QApplication application(argc, argv);
    }
}

void ensureApplicationOutlivesStatics()
{
    ensureApplication();
}

void runEventLoopTurn()
{
    QEventLoop loop;
    // A quit() before exec() would have no effect, so it is queued for the running loop to
    // deliver.
    QTimer::singleShot(0, &loop, &QEventLoop::quit);
    loop.exec();
}

void check(sqlite3* db, int result, const char* what)
{
    // sqlite3_errmsg() describes the connection's latest call, so check a result before using the
    // connection again.
    if (result != SQLITE_OK && result != SQLITE_DONE && result != SQLITE_ROW)
        qFatal("%s: %s", what, sqlite3_errmsg(db));
}

sqlite3* open(const QString& path)
{
    sqlite3* db = nullptr;
    if (sqlite3_open(QFile::encodeName(path).constData(), &db) != SQLITE_OK)
        qFatal("Cannot open %s", qPrintable(path));
    return db;
}

void exec(sqlite3* db, const QString& sql)
{
    check(db, sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr), qPrintable(sql));
}

sqlite3_stmt* prepare(sqlite3* db, const QString& sql)
{
    sqlite3_stmt* statement = nullptr;
    // Only the first statement in the SQL is compiled. The caller owns the result and must
    // finalize it before closing the connection.
    check(db, sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &statement, nullptr), qPrintable(sql));
    return statement;
}

namespace
{
QString insertAll(const QString& table, int columnCount)
{
    QStringList placeholders;
    for (int i = 0; i < columnCount; ++i)
        placeholders.append(QStringLiteral("?"));
    // For table "t" and 3 columns this gives "INSERT INTO t VALUES (?,?,?)". No columns are named,
    // so the count must match the table's.
    return QStringLiteral("INSERT INTO %1 VALUES (%2)").arg(table, placeholders.join(','));
}
}

Insert::Insert(sqlite3* db, const QString& table, int columnCount) : Insert(db, insertAll(table, columnCount)) {}

void Insert::copyRow(sqlite3_stmt* row)
{
    const int columnCount = sqlite3_column_count(row);
    // Result columns count from 0 but parameters from 1, hence the + 1.
    for (int column = 0; column < columnCount; ++column)
        sqlite3_bind_value(m_statement, column + 1, sqlite3_column_value(row, column));
    run();
}

void Insert::run()
{
    check(m_db, sqlite3_step(m_statement), "insert");
    // A stepped statement must be reset before it takes new bindings.
    sqlite3_reset(m_statement);
}

void Insert::bind(int position, const QString& value)
{
    const QByteArray bytes = value.toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes, which are gone when this returns, before run()
    // steps the statement.
    sqlite3_bind_text(m_statement, position, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
}

void Insert::bind(int position, const QByteArray& value)
{
    sqlite3_bind_blob(m_statement, position, value.constData(), int(value.size()), SQLITE_TRANSIENT);
}

RawInsert::RawInsert(const QString& path, const char* sql)
{
    sqlite3_open(QFile::encodeName(path).constData(), &m_db);
    // The setting belongs to this connection and cannot change inside a transaction, so it comes
    // before any begin().
    sqlite3_exec(m_db, "PRAGMA foreign_keys = ON", nullptr, nullptr, nullptr);
    sqlite3_prepare_v2(m_db, sql, -1, &m_statement, nullptr);
}

RawInsert::~RawInsert()
{
    // sqlite3_close() refuses to close a connection that still has an unfinalized statement.
    sqlite3_finalize(m_statement);
    sqlite3_close(m_db);
}

bool RawInsert::step(benchmark::State& state)
{
    // SQLITE_ROW counts as a failure too, so the statement must not return rows. SkipWithError()
    // does not leave the benchmark function; the caller has to act on false.
    const bool done = sqlite3_step(m_statement) == SQLITE_DONE;
    if (!done)
        state.SkipWithError(sqlite3_errmsg(m_db));
    sqlite3_reset(m_statement);
    return done;
}
}

int main(int argc, char** argv)
{
    // Takes the flags it knows out of argv, so whatever remains is unrecognized and ends the
    // program with 1 before any benchmark runs.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // A fixture's server may still have work on Qt's pool (its certificate being made, a hash):
    // it ends before the exit handlers clean up OpenSSL and Qt under it.
    QThreadPool::globalInstance()->waitForDone();
    return 0;
}
