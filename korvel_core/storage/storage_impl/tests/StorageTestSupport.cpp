/*
 * Lets storage tests look at a database from outside the storage: SqlStatementLog hooks SQLite's
 * trace callback on an existing connection, and OtherConnection opens the same file a second time.
 * schemaOf uses such a second connection for one query. A setup that fails ends the test program
 * through qFatal, as later results would mean nothing.
 */
#include "StorageTestSupport.h"

#include <test_support/SqlRows.h>

#include <QEventLoop>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>
#include <QUuid>

#include <sqlite3.h>

namespace storage_test
{
void runEventLoopTurn()
{
    // A zero timer started now fires after every zero timer started before it.
    QEventLoop loop;
    // The quit is queued rather than immediate, so the loop gets to handle what was already
    // waiting.
    QTimer::singleShot(0, &loop, &QEventLoop::quit);
    loop.exec();
}

SqlStatementLog::SqlStatementLog(const QString& connectionName) : m_handle(nullptr)
{
    const QVariant handle = QSqlDatabase::database(connectionName, false).driver()->handle();
    // The variant holds a sqlite3* by value, so constData() points to that pointer and needs one
    // more dereference. The type name is compared first because the cast itself checks nothing.
    if (qstrcmp(handle.typeName(), "sqlite3*") == 0)
        m_handle = *static_cast<sqlite3* const*>(handle.constData());
    // SQLite keeps the this pointer as callback context, so the log must not move while tracing is
    // on.
    if (m_handle)
        sqlite3_trace_v2(static_cast<sqlite3*>(m_handle), SQLITE_TRACE_STMT, &SqlStatementLog::onTrace, this);
    else
        qFatal("No SQLite handle for connection %s", qPrintable(connectionName));
}

SqlStatementLog::~SqlStatementLog()
{
    // An empty mask with a null callback turns tracing off, so SQLite can't call into a destroyed
    // log. The connection must still be open here.
    if (m_handle)
        sqlite3_trace_v2(static_cast<sqlite3*>(m_handle), 0, nullptr, nullptr);
}

int SqlStatementLog::onTrace(unsigned type, void* context, void*, void* text)
{
    // The text is the SQL as prepared, with its placeholders: a bound statement shows up with "?",
    // not with the value, and count() must be given that form.
    if (type == SQLITE_TRACE_STMT)
        static_cast<SqlStatementLog*>(context)->m_statements.append(QString::fromUtf8(static_cast<const char*>(text)));
    return 0;
}

// The random part keeps names distinct, so several of these can be open at once; adding a
// connection under a used name would replace the earlier one.
OtherConnection::OtherConnection(const QString& databaseFilePathName)
    : m_name(QStringLiteral("other-") + QUuid::createUuid().toString())
{
    QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
    database.setDatabaseName(databaseFilePathName);
    if (!database.open())
        qFatal("Cannot open %s", qPrintable(databaseFilePathName));
}

OtherConnection::~OtherConnection()
{
    QSqlDatabase::removeDatabase(m_name);
}

QList<QStringList> OtherConnection::rows(const QString& sql)
{
    return sqlRows(m_name, sql);
}

qint64 OtherConnection::count(const QString& tableName)
{
    const QList<QStringList> result = rows(QStringLiteral("SELECT COUNT(*) FROM ") + tableName);
    // A result without rows gives -1, which can't be mistaken for an empty table's 0.
    return result.isEmpty() ? -1 : result.first().first().toLongLong();
}

void OtherConnection::exec(const QString& sql)
{
    QSqlQuery query(QSqlDatabase::database(m_name, false));
    if (!query.exec(sql))
        QFAIL(qPrintable(query.lastError().text()));
}

QStringList schemaOf(const QString& databaseFilePathName)
{
    OtherConnection connection(databaseFilePathName);
    QStringList schema;
    for (const QStringList& row : connection.rows(QStringLiteral("SELECT type, name, tbl_name, sql FROM sqlite_schema "
                                                                 "ORDER BY rowid")))
        schema.append(row.join(QLatin1Char('|')));
    return schema;
}
}
