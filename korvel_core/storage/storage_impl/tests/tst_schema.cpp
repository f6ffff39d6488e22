// The schema the storage writes into its file, entry by entry against the CREATE statements every
// reader of the file relies on (rows are read by column position, so the declared text is the
// format): a new file, the same file opened again, and a converted previous-generation file once
// the storage has opened it.

#include <test_support/TestMain.h>

#include "StorageTestSupport.h"
#include "V8Database.h"

#include <storage_impl/StorageImpl.h>
#include <storage_impl/V8ToV9DatabaseConvertor.h>

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

namespace
{
// One expected row of SQLite's schema table. The members stand in the order in which
// expectedSchema() joins them, and the initialisers of Expected depend on that order as well, so a
// new member must be added in all three places.
struct SchemaEntry
{
    const char* type;
    const char* name;
    // The table an index belongs to. For a table entry it repeats the name, as SQLite itself does
    // in tbl_name.
    const char* tableName;
    // SQLite builds an index of its own for a UNIQUE column and for a primary key that is not a
    // single INTEGER column. That gives four nullptr entries here: USER_NAME, the (USER_ID,
    // ROOM_ID) pair, the TEXT session id and the BLOB pair hash. An INTEGER PRIMARY KEY is the
    // rowid itself and gets no such index.
    const char* statement; // as the storage runs it; nullptr for SQLite's own indexes of keys
};

// In the order the storage creates them. SQLite keeps a statement's text without its
// "IF NOT EXISTS".
constexpr SchemaEntry Expected[] = {
    {"table", "ID_COUNTER", "ID_COUNTER",
     "CREATE TABLE IF NOT EXISTS ID_COUNTER (ENTITY_TYPE INTEGER PRIMARY KEY, NEXT_ENTITY_ID INTEGER)"},
    {"table", "USER", "USER",
     "CREATE TABLE IF NOT EXISTS USER (USER_ID INTEGER PRIMARY KEY, USER_NAME TEXT UNIQUE NOT NULL, PASSWORD_HASH "
     "TEXT NOT NULL, ACCOUNT_STATUS INTEGER NOT NULL, IS_ADMIN INTEGER NOT NULL, PROPERTIES BLOB, CREATED_UTC_MILLIS "
     "INTEGER NOT NULL, LAST_MODIFIED_UTC_MILLIS INTEGER NOT NULL)"},
    {"index", "sqlite_autoindex_USER_1", "USER", nullptr},
    {"index", "IDX_USER_USER_NAME", "USER", "CREATE INDEX IF NOT EXISTS IDX_USER_USER_NAME ON USER(USER_NAME)"},
    {"index", "IDX_USER_IS_ADMIN", "USER", "CREATE INDEX IF NOT EXISTS IDX_USER_IS_ADMIN ON USER(IS_ADMIN)"},
    {"table", "USER_PICTURE", "USER_PICTURE",
     "CREATE TABLE IF NOT EXISTS USER_PICTURE (USER_ID INTEGER PRIMARY KEY, IMAGE_DATA BLOB, PROPERTIES BLOB, "
     "CREATED_UTC_MILLIS INTEGER NOT NULL, LAST_MODIFIED_UTC_MILLIS INTEGER NOT NULL, FOREIGN KEY (USER_ID) "
     "REFERENCES USER (USER_ID))"},
    {"table", "ROOM", "ROOM",
     "CREATE TABLE IF NOT EXISTS ROOM (ROOM_ID INTEGER PRIMARY KEY, ROOM_TYPE INTEGER NOT NULL, ROOM_NAME TEXT, "
     "PROPERTIES BLOB, CREATED_UTC_MILLIS INTEGER NOT NULL, LAST_MODIFIED_UTC_MILLIS INTEGER NOT NULL)"},
    {"table", "USER_TO_ROOM_RELATION", "USER_TO_ROOM_RELATION",
     "CREATE TABLE IF NOT EXISTS USER_TO_ROOM_RELATION (USER_ID INTEGER NOT NULL, ROOM_ID INTEGER NOT NULL, "
     "PROPERTIES BLOB, PRIMARY KEY (USER_ID, ROOM_ID), FOREIGN KEY (USER_ID) REFERENCES USER (USER_ID), FOREIGN KEY "
     "(ROOM_ID) REFERENCES ROOM (ROOM_ID))"},
    {"index", "sqlite_autoindex_USER_TO_ROOM_RELATION_1", "USER_TO_ROOM_RELATION", nullptr},
    {"index", "IDX_USER_TO_ROOM_RELATION_USER_ID", "USER_TO_ROOM_RELATION",
     "CREATE INDEX IF NOT EXISTS IDX_USER_TO_ROOM_RELATION_USER_ID ON USER_TO_ROOM_RELATION(USER_ID)"},
    {"index", "IDX_USER_TO_ROOM_RELATION_ROOM_ID", "USER_TO_ROOM_RELATION",
     "CREATE INDEX IF NOT EXISTS IDX_USER_TO_ROOM_RELATION_ROOM_ID ON USER_TO_ROOM_RELATION(ROOM_ID)"},
    {"table", "TEXT_MESSAGE", "TEXT_MESSAGE",
     "CREATE TABLE IF NOT EXISTS TEXT_MESSAGE (TEXT_MESSAGE_ID INTEGER PRIMARY KEY, USER_ID INTEGER NOT NULL, ROOM_ID "
     "INTEGER NOT NULL, PARENT_TEXT_MESSAGE_ID INTEGER NOT NULL, TEXT_MESSAGE_TYPE INTEGER NOT NULL, TEXT_MARKUP_TYPE "
     "INTEGER NOT NULL, TEXT_MESSAGE_TEXT TEXT, PROPERTIES BLOB, CREATED_UTC_MILLIS INTEGER NOT NULL, "
     "LAST_MODIFIED_UTC_MILLIS INTEGER NOT NULL, FOREIGN KEY (USER_ID) REFERENCES USER (USER_ID), FOREIGN KEY "
     "(ROOM_ID) REFERENCES ROOM (ROOM_ID))"},
    {"index", "IDX_TEXT_MESSAGE_USER_ID", "TEXT_MESSAGE",
     "CREATE INDEX IF NOT EXISTS IDX_TEXT_MESSAGE_USER_ID ON TEXT_MESSAGE(USER_ID)"},
    {"index", "IDX_TEXT_MESSAGE_ROOM_ID", "TEXT_MESSAGE",
     "CREATE INDEX IF NOT EXISTS IDX_TEXT_MESSAGE_ROOM_ID ON TEXT_MESSAGE(ROOM_ID)"},
    {"table", "ATTACHMENT", "ATTACHMENT",
     "CREATE TABLE IF NOT EXISTS ATTACHMENT (ATTACHMENT_ID INTEGER PRIMARY KEY, TEXT_MESSAGE_ID INTEGER NOT NULL, "
     "ROOM_ID INTEGER NOT NULL, ATTACHMENT_STATE INTEGER NOT NULL, FILE_NAME TEXT, FILE_SIZE INTEGER NOT NULL, "
     "FILE_CHECKSUM BLOB, PROPERTIES BLOB, CREATED_UTC_MILLIS INTEGER NOT NULL, LAST_MODIFIED_UTC_MILLIS INTEGER NOT "
     "NULL, FOREIGN KEY (TEXT_MESSAGE_ID) REFERENCES TEXT_MESSAGE (TEXT_MESSAGE_ID), FOREIGN KEY (ROOM_ID) REFERENCES "
     "ROOM (ROOM_ID))"},
    {"index", "IDX_ATTACHMENT_TEXT_MESSAGE_ID", "ATTACHMENT",
     "CREATE INDEX IF NOT EXISTS IDX_ATTACHMENT_TEXT_MESSAGE_ID ON ATTACHMENT(TEXT_MESSAGE_ID)"},
    {"index", "IDX_ATTACHMENT_ROOM_ID", "ATTACHMENT",
     "CREATE INDEX IF NOT EXISTS IDX_ATTACHMENT_ROOM_ID ON ATTACHMENT(ROOM_ID)"},
    {"table", "ATTACHMENT_UPLOAD_TASK", "ATTACHMENT_UPLOAD_TASK",
     "CREATE TABLE IF NOT EXISTS ATTACHMENT_UPLOAD_TASK (ATTACHMENT_ID INTEGER PRIMARY KEY, FILE_PATH_NAME TEXT, "
     "STATE INTEGER NOT NULL, FOREIGN KEY (ATTACHMENT_ID) REFERENCES ATTACHMENT (ATTACHMENT_ID))"},
    {"table", "ATTACHMENT_DOWNLOAD_TASK", "ATTACHMENT_DOWNLOAD_TASK",
     "CREATE TABLE IF NOT EXISTS ATTACHMENT_DOWNLOAD_TASK (ATTACHMENT_ID INTEGER PRIMARY KEY, FILE_PATH_NAME TEXT, "
     "STATE INTEGER NOT NULL, FOREIGN KEY (ATTACHMENT_ID) REFERENCES ATTACHMENT (ATTACHMENT_ID))"},
    {"table", "LOCAL_DATA_ITEM", "LOCAL_DATA_ITEM",
     "CREATE TABLE IF NOT EXISTS LOCAL_DATA_ITEM (LOCAL_DATA_ITEM_ID INTEGER PRIMARY KEY, DATA_TYPE INTEGER NOT NULL, "
     "DATA BLOB)"},
    {"index", "IDX_LOCAL_DATA_ITEM_DATA_TYPE", "LOCAL_DATA_ITEM",
     "CREATE INDEX IF NOT EXISTS IDX_LOCAL_DATA_ITEM_DATA_TYPE ON LOCAL_DATA_ITEM(DATA_TYPE)"},
    {"table", "SERVER_PROPERTY", "SERVER_PROPERTY",
     "CREATE TABLE IF NOT EXISTS SERVER_PROPERTY (TYPE INTEGER PRIMARY KEY, DATA BLOB)"},
    {"table", "USER_SESSION_SNAPSHOT", "USER_SESSION_SNAPSHOT",
     "CREATE TABLE IF NOT EXISTS USER_SESSION_SNAPSHOT (USER_SESSION_ID TEXT PRIMARY KEY, USER_ID INTEGER NOT NULL, "
     "PROPERTIES BLOB NOT NULL, LAST_ACCESSED_BY_CLIENT_UTC_MILLIS INTEGER NOT NULL, FOREIGN KEY (USER_ID) REFERENCES "
     "USER (USER_ID))"},
    {"index", "sqlite_autoindex_USER_SESSION_SNAPSHOT_1", "USER_SESSION_SNAPSHOT", nullptr},
    {"table", "KNOWN_LOGIN_PAIR", "KNOWN_LOGIN_PAIR",
     "CREATE TABLE IF NOT EXISTS KNOWN_LOGIN_PAIR (PAIR_HASH BLOB PRIMARY KEY, LAST_USED_UTC_MILLIS INTEGER NOT NULL)"},
    {"index", "sqlite_autoindex_KNOWN_LOGIN_PAIR_1", "KNOWN_LOGIN_PAIR", nullptr},
    {"table", "KNOWN_LOGIN_PAIR_KEY", "KNOWN_LOGIN_PAIR_KEY",
     "CREATE TABLE IF NOT EXISTS KNOWN_LOGIN_PAIR_KEY (KEY_ID INTEGER PRIMARY KEY CHECK (KEY_ID = 1), KEY_BYTES BLOB "
     "NOT NULL)"},
};

// The entries as storage_test::schemaOf lists them: "type|name|tbl_name|sql".
QStringList expectedSchema()
{
    // The list keeps the order of Expected, because the test of a new file compares position by
    // position.
    QStringList schema;
    for (const SchemaEntry& entry : Expected) {
        // For example "CREATE INDEX IF NOT EXISTS IDX_USER_IS_ADMIN ON USER(IS_ADMIN)" becomes
        // "CREATE INDEX IDX_USER_IS_ADMIN ON USER(IS_ADMIN)". Nothing else is normalised, so a
        // changed space or column order in a statement counts as a difference. An automatic index
        // has no statement in SQLite's schema table, and the word NULL takes its place.
        const QString sql = entry.statement ? QString::fromLatin1(entry.statement).replace(" IF NOT EXISTS", "")
                                            : QStringLiteral("NULL");
        // The automatic index of USER, for instance, ends up as
        // "index|sqlite_autoindex_USER_1|USER|NULL".
        schema.append(QStringList{entry.type, entry.name, entry.tableName, sql}.join(QLatin1Char('|')));
    }
    return schema;
}

// Takes the list by value, so the caller's list keeps its order. Sorting drops nothing: a missing,
// additional or doubled entry still makes two sorted lists differ.
QStringList sorted(QStringList list)
{
    list.sort();
    return list;
}
}

// Both tests let the real storage write a file, destroy that storage, and only then read the
// schema back by path. Each uses a temporary directory of its own, so neither sees the other's
// file.
class tst_Schema : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Compares without sorting, so this test also fixes the order in which the storage creates its
    // tables and indexes. Moving a CREATE statement in the storage means moving its entry in
    // Expected too.
    void newFileHoldsExactlyTheStatementsInCreationOrder()
    {
        QTemporaryDir dir;
        // The name comes from the convertor, so this test and the conversion test below look at
        // the same kind of file without repeating its name.
        const QString path = dir.filePath(V8ToV9DatabaseConvertor::v9DatabaseFileName());
        { StorageImpl storage(path, nullptr); }
        // The braces around the storage end its life before this line, so the schema is read from
        // a file the storage has already let go of.
        QCOMPARE(storage_test::schemaOf(path), expectedSchema());
        // A check on the list itself: 14 tables and 13 indexes, of which 9 are named and 4 are
        // SQLite's own. An entry removed from both the storage and Expected would pass the
        // comparison above but fails here. A new table or index needs the matching number raised.
        QCOMPARE(int(std::size(Expected)), 14 + 13);

        // Opening the file again runs every statement again and changes nothing.
        { StorageImpl storage(path, nullptr); }
        QCOMPARE(storage_test::schemaOf(path), expectedSchema());
    }

    // Follows a previous-generation file through both steps: the convertor writes the new file,
    // then the storage opens it and adds whatever the conversion did not create. The comparison
    // comes after the opening, so it makes no claim about the schema straight after the
    // conversion.
    void convertedFileGetsTheSameSchemaOnceOpened()
    {
        QTemporaryDir dir;
        { storage_test::V8Database v8(QDir(dir.path()).filePath(V8ToV9DatabaseConvertor::v8DatabaseFileName())); }
        // The convertor is given the directory, not a file, so the old file has to lie there under
        // the name v8DatabaseFileName() returns. The directory holds no new-generation file yet,
        // and the result must be true for the rest of the test to mean anything.
        QVERIFY(V8ToV9DatabaseConvertor().tryToConvertIfNotExists(dir.path()));
        const QString path = dir.filePath(V8ToV9DatabaseConvertor::v9DatabaseFileName());
        { StorageImpl storage(path, nullptr); }
        // The conversion creates the tables in an order of its own, so only the entries must agree.
        QCOMPARE(sorted(storage_test::schemaOf(path)), sorted(expectedSchema()));
    }
};

KORVEL_TEST_CLASS(tst_Schema)
#include "tst_schema.moc"
