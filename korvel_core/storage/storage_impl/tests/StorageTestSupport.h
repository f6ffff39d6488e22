#pragma once

// Helpers for tests of the SQL storage on real database files: event-loop turns, a log of the
// statements SQLite runs on a connection, and a second connection that sees the file as another
// process would. Main thread only.

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>

namespace storage_test
{
// Returns once the event loop has run everything already due, the batch commit among it.
void runEventLoopTurn();

// Records the text of every statement that starts on the named Qt connection (sqlite3_trace_v2).
class SqlStatementLog
{
public:
    explicit SqlStatementLog(const QString& connectionName);
    ~SqlStatementLog();

    const QStringList& statements() const { return m_statements; }
    // How often a statement with exactly this text ran.
    int count(const QString& statement) const { return int(m_statements.count(statement)); }
    void clear() { m_statements.clear(); }

private:
    static int onTrace(unsigned type, void* context, void* statement, void* text);

    void* m_handle;
    QStringList m_statements;
};

// A connection of its own to a database file.
class OtherConnection
{
public:
    explicit OtherConnection(const QString& databaseFilePathName);
    ~OtherConnection();

    // Every row of the statement, each value converted with QVariant::toString (NULL as "NULL").
    QList<QStringList> rows(const QString& sql);
    qint64 count(const QString& tableName);
    // Runs one statement; fails the test on an error.
    void exec(const QString& sql);

private:
    QString m_name;
};

// The file's sqlite_schema rows as "type|name|tbl_name|sql", in creation order.
QStringList schemaOf(const QString& databaseFilePathName);
}
