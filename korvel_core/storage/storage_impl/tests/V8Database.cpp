/*
 * Builds a database file with an older table layout and fills it with rows for tests. The
 * constructor opens a connection of its own and creates the tables; insert() then prepares one
 * statement per table on first use and keeps it in m_inserts for later rows. Any SQL failure ends
 * the program through qFatal with the database's error text. Those kept statements belong to the
 * connection, which fixes the order of steps in the destructor.
 */
#include "V8Database.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

namespace storage_test
{
namespace
{
// One table to create: columns is the text that goes between the parentheses of CREATE TABLE, key
// clause included.
struct V8Table
{
    const char* name;
    const char* columns;
};

// The declared types are what that generation might have used; the conversion ignores them.
constexpr V8Table V8Tables[] = {
    {"ID_COUNTER", "ENTITY_TYPE INTEGER PRIMARY KEY, NEXT_ENTITY_ID INTEGER"},
    {"ROOM", "ROOM_ID INTEGER PRIMARY KEY, ROOM_TYPE INTEGER, ROOM_NAME TEXT, LAST_MODIFIED_UTC_MILLIS INTEGER"},
    {"USER", "USER_ID INTEGER PRIMARY KEY, USER_NAME TEXT, PASSWORD_HASH TEXT, ACCOUNT_STATUS INTEGER, "
             "USER_ROLES INTEGER, PROFILE_FIELDS BLOB, LAST_MODIFIED_UTC_MILLIS INTEGER"},
    {"USER_TO_ROOM_RELATION", "USER_ID INTEGER, ROOM_ID INTEGER, STATE INTEGER, PRIMARY KEY (USER_ID, ROOM_ID)"},
    {"USER_PICTURE", "USER_ID INTEGER PRIMARY KEY, USER_PICTURE_DATA BLOB, LAST_MODIFIED_UTC_MILLIS INTEGER"},
    {"TEXT_MESSAGE", "TEXT_MESSAGE_ID INTEGER PRIMARY KEY, USER_ID INTEGER, ROOM_ID INTEGER, "
                     "PARENT_TEXT_MESSAGE_ID INTEGER, CONTENT_TYPE INTEGER, CONTENT BLOB, PRIORITY INTEGER, "
                     "METADATA BLOB, CREATED_UTC_MILLIS INTEGER, LAST_MODIFIED_UTC_MILLIS INTEGER"},
    {"ATTACHMENT", "ATTACHMENT_ID INTEGER PRIMARY KEY, TEXT_MESSAGE_ID INTEGER, ROOM_ID INTEGER, "
                   "ATTACHMENT_STATE INTEGER, FILE_NAME TEXT, FILE_SIZE INTEGER, FILE_CHECKSUM BLOB, "
                   "FILE_METADATA BLOB, HAS_THUMBNAIL INTEGER, LAST_MODIFIED_UTC_MILLIS INTEGER"},
    {"ATTACHMENT_DOWNLOAD_TASK", "ATTACHMENT_ID INTEGER PRIMARY KEY, FILE_PATH_NAME TEXT, STATE INTEGER"},
    {"ATTACHMENT_UPLOAD_TASK", "ATTACHMENT_ID INTEGER PRIMARY KEY, FILE_PATH_NAME TEXT, STATE INTEGER"},
    {"LOCAL_DATA_ITEM", "LOCAL_DATA_ITEM_ID INTEGER PRIMARY KEY, DATA_TYPE INTEGER, DATA BLOB"},
    {"SERVER_PROPERTY", "TYPE INTEGER PRIMARY KEY, DATA BLOB"},
};
}

V8Database::V8Database(const QString& path) : m_connectionName(QStringLiteral("v8-") + QUuid::createUuid().toString())
{
    // The connection is found again by name in the other methods, so no QSqlDatabase member is
    // held that would still be in use when the connection is removed.
    QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connectionName);
    database.setDatabaseName(path);
    if (!database.open())
        qFatal("Cannot open %s: %s", qPrintable(path), qPrintable(database.lastError().text()));
    for (const V8Table& table : V8Tables)
        exec(QStringLiteral("CREATE TABLE %1 (%2)").arg(QLatin1String(table.name), QLatin1String(table.columns)));
}

V8Database::~V8Database()
{
    // The prepared statements go first, as they still use the connection. The handle that closes
    // it is a temporary that ends with its statement, so none is left when removeDatabase runs.
    m_inserts.clear();
    QSqlDatabase::database(m_connectionName, false).close();
    QSqlDatabase::removeDatabase(m_connectionName);
}

void V8Database::insert(const QString& table, const QVariantList& values)
{
    // The first access for a table adds a null entry, and the reference lets the block below fill
    // it in place.
    std::unique_ptr<QSqlQuery>& query = m_inserts[table];
    if (!query) {
        // One mark per value: three values for USER_PICTURE give "INSERT INTO USER_PICTURE VALUES
        // (?, ?, ?)". No columns are named, so the values must cover every column in declared
        // order. Later calls for the table reuse this statement and must pass the same number of
        // values.
        QStringList placeholders;
        for (qsizetype i = 0; i < values.size(); ++i)
            placeholders.append(QStringLiteral("?"));
        query = std::make_unique<QSqlQuery>(QSqlDatabase::database(m_connectionName, false));
        if (!query->prepare(QStringLiteral("INSERT INTO %1 VALUES (%2)").arg(table, placeholders.join(QStringLiteral(", ")))))
            qFatal("Cannot prepare insert into %s: %s", qPrintable(table), qPrintable(query->lastError().text()));
    }
    // Binding by position overwrites the values of the previous row, so all of them are set again
    // before each run.
    for (qsizetype i = 0; i < values.size(); ++i)
        query->bindValue(int(i), values.at(i));
    if (!query->exec())
        qFatal("Cannot insert into %s: %s", qPrintable(table), qPrintable(query->lastError().text()));
}

void V8Database::exec(const QString& statement)
{
    QSqlQuery query(QSqlDatabase::database(m_connectionName, false));
    if (!query.exec(statement))
        qFatal("%s: %s", qPrintable(statement), qPrintable(query.lastError().text()));
}

QByteArray V8Database::profileFields(const QList<ArgList>& fields)
{
    // Nests the lists: each field is serialised by itself and becomes one byte-array argument of
    // the outer list. Two fields give an outer list of two entries, in the given order.
    ArgList list;
    for (const ArgList& field : fields)
        list.append(field.toByteArray());
    return list.toByteArray();
}
}
