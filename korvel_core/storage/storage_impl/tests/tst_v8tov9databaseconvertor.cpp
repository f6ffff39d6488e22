/*
 * Checks the conversion of a version 8 SQLite file into a version 9 file in the same folder. Most
 * tests fill an old database in a temporary folder, run the convertor and read the new file on
 * separate connections, comparing stored values together with their storage classes. The decoders
 * for profile fields and message metadata are also called directly with serialized bytes. Log
 * output is part of what is checked: an unannounced warning fails a test, so expected messages are
 * set before the call. The last tests cover failures, locking, leftovers and file permissions.
 */
#include <test_support/TestMain.h>

#include <storage_impl/StorageImpl.h>
#include <storage_impl/V8ToV9DatabaseConvertor.h>

#include <persistent_data_entities/AttachmentProperties.h>
#include <persistent_data_entities/TextMessageProperties.h>
#include <persistent_data_entities/User.h>
#include <persistent_data_entities/UserToRoomRelationProperties.h>
#include <qtaux_core/misc/PrivateFiles.h>
#include <qtaux_core/prime/ByteArrayUtil.h>
#include <storage/UserDao.h>

#include <test_support/LogCapture.h>
#include "StorageTestSupport.h"
#include "V8Database.h"

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

#include <functional>

using storage_test::V8Database;

using FillV8 = std::function<void(V8Database&)>;
// Qt Test keeps data columns in QVariant, so types used with addColumn() and QFETCH have to be
// known to the meta-type system.
Q_DECLARE_METATYPE(FillV8)
Q_DECLARE_METATYPE(UserProperties)
Q_DECLARE_METATYPE(TextMessageProperties)
Q_DECLARE_METATYPE(TextMessageType)
Q_DECLARE_METATYPE(TextMessagePriority)

namespace
{
// Parents come before the rows that refer to them: ROOM and USER before memberships and messages,
// ATTACHMENT before its tasks. The foreign keys of the new file need this order while rows are
// inserted. The tests use the list for the log lines, the table order in the new file and one
// schema check per table.
const QStringList ConversionOrder = {
    QStringLiteral("ID_COUNTER"),      QStringLiteral("ROOM"),
    QStringLiteral("USER"),            QStringLiteral("USER_TO_ROOM_RELATION"),
    QStringLiteral("USER_PICTURE"),    QStringLiteral("TEXT_MESSAGE"),
    QStringLiteral("ATTACHMENT"),      QStringLiteral("ATTACHMENT_DOWNLOAD_TASK"),
    QStringLiteral("ATTACHMENT_UPLOAD_TASK"), QStringLiteral("LOCAL_DATA_ITEM"),
    QStringLiteral("SERVER_PROPERTY"),
};

// A storage folder for one conversion.
struct Folder
{
    // Deletes the folder with its contents when the Folder goes out of scope, so a test needs no
    // clean-up of its own.
    QTemporaryDir dir;

    QString v8Path() const { return dir.filePath(V8ToV9DatabaseConvertor::v8DatabaseFileName()); }
    QString v9Path() const { return dir.filePath(V8ToV9DatabaseConvertor::v9DatabaseFileName()); }
    // Uses a new convertor for each call, so a second conversion in the same folder depends on the
    // files alone, as after a program restart.
    bool convert() const { return V8ToV9DatabaseConvertor().tryToConvertIfNotExists(dir.path()); }
    // Hidden files are included so that a forgotten lock or temporary file shows up. Sorting by
    // name gives the fixed order that the expected lists rely on.
    QStringList files() const { return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name); }

    void writeV8(const FillV8& fill) const
    {
        // The database object lives inside this function, so it is gone before a test reads the
        // file's bytes or starts the conversion.
        V8Database database(v8Path());
        fill(database);
    }
};

// A file that cannot be opened gives an empty array. Comparing before and after therefore also
// works for a file that does not exist, as in nothingToDo().
QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

// SQL literals of every value of a table in rowid order, as SQLite's quote() writes them, so the
// storage class shows: 1, 'text', X'0A0B', NULL.
QList<QStringList> quotedRows(const QString& path, const QString& table)
{
    storage_test::OtherConnection connection(path);
    QStringList quoted;
    for (const QStringList& column : connection.rows(QStringLiteral("PRAGMA table_info(%1)").arg(table)))
        quoted.append(QStringLiteral("quote(%1)").arg(column.at(1)));
    return connection.rows(QStringLiteral("SELECT %1 FROM %2 ORDER BY rowid").arg(quoted.join(QLatin1Char(',')), table));
}

// Writes bytes the way quote() prints a blob, with upper-case digits: the bytes 1 and 2 become
// X'0102'.
QString blob(const QByteArray& bytes)
{
    return QStringLiteral("X'") + QString::fromLatin1(bytes.toHex().toUpper()) + QLatin1Char('\'');
}

// The first value of the first row, read on a connection of its own.
QVariant valueOf(const QString& path, const QString& sql)
{
    // A random connection name keeps this connection apart from others in Qt's global list of
    // databases.
    const QString name = QUuid::createUuid().toString();
    QVariant value;
    {
        // The database and query objects have to be destroyed before removeDatabase(). Otherwise
        // Qt warns that the connection is still in use, and a warning fails the test here.
        QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        database.setDatabaseName(path);
        database.open();
        QSqlQuery query(database);
        // An SQL error or an empty result leaves the value invalid, which turns into an empty
        // string or byte array at the callers.
        if (query.exec(sql) && query.next())
            value = query.value(0);
    }
    QSqlDatabase::removeDatabase(name);
    return value;
}

// Packs numbers as 8 bytes each, the form used inside metadata for times and for pairs of user id
// and time. Two values make 16 bytes.
QByteArray int64Bytes(std::initializer_list<qint64> values)
{
    QByteArray bytes;
    for (qint64 value : values)
        ByteArrayUtil::appendInt64(bytes, value);
    return bytes;
}

// Runs the given functions in order on one list. This lets a data row write a list of mixed types
// as a single expression.
ArgList argList(std::initializer_list<std::function<void(ArgList&)>> appends)
{
    ArgList list;
    for (const auto& append : appends)
        append(list);
    return list;
}

// T decides which type is stored in the list, so the casts in the data rows matter: arg(qint8(1))
// and arg(qint16(1)) are different elements to the decoder. The value is captured by copy, so
// temporaries can be passed.
template <typename T>
std::function<void(ArgList&)> arg(T value)
{
    return [value](ArgList& list) { list.append(value); };
}

// Works on its own copy. With a null address it describes the result expected when a field list
// was readable but held no address; bytes that are no list at all are expected to give plain
// UserProperties().
UserProperties withEmail(UserProperties properties, const QString& emailAddress)
{
    properties.setEmailAddress(emailAddress);
    return properties;
}

// Has to come through the conversion unchanged: it is compared as a quoted value in the new table
// and as text through the user DAO.
const QString PasswordHash = QStringLiteral("5bc321d213e91c51bdc9f308e3206873acf1293f");

// One user, one room: the parents most rows need.
void fillUserAndRoom(V8Database& v8)
{
    // The old USER row has one time, 2000, and a roles number where the new table has IS_ADMIN.
    // User 1 and room 1 are the only parents created here, so rows that name id 2 break a foreign
    // key.
    v8.insert(QStringLiteral("USER"), {1, QStringLiteral("alice"), PasswordHash, 0, 0, QByteArray(), 2000});
    v8.insert(QStringLiteral("ROOM"), {1, 0, QStringLiteral("General"), 1000});
}
}

class tst_V8ToV9DatabaseConvertor : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void nothingToDo_data();
    void nothingToDo();
    void convertsEveryTable();
    void newFileHasTheStorageSchema_data();
    void newFileHasTheStorageSchema();
    void storageOpensTheNewFile();

    void adminRole_data();
    void adminRole();
    void membershipState_data();
    void membershipState();
    void messageColumns_data();
    void messageColumns();

    void profileFields_data();
    void profileFields();
    void metadata_data();
    void metadata();
    void metadataProperties_data();
    void metadataProperties();

    void failure_data();
    void failure();
    void lockHeldByAnotherHolder();
    void leftoversOfAKilledRun();
    void oldFileIsOwnerOnlyAfterConversion();
};

void tst_V8ToV9DatabaseConvertor::initTestCase()
{
    // As the programs start; the files a test opens on purpose say so.
    PrivateFiles::restrictNewFiles();
}

void tst_V8ToV9DatabaseConvertor::init()
{
    // Qt Test forgets this setting after each test function, so it belongs in init() and not in
    // initTestCase(). Warnings announced with ignoreMessage() are exempt, and critical messages
    // are not covered.
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
}

void tst_V8ToV9DatabaseConvertor::nothingToDo_data()
{
    QTest::addColumn<bool>("hasV8");
    QTest::addColumn<bool>("hasV9");
    QTest::addColumn<bool>("removeFolder");

    QTest::newRow("only the version 9 file") << false << true << false;
    QTest::newRow("both files") << true << true << false;
    QTest::newRow("neither file") << false << false << false;
    // A folder that does not exist counts as nothing to do and returns true. The file list is
    // empty before and after, which also shows that no file appeared there.
    QTest::newRow("no folder") << false << false << true;
}

void tst_V8ToV9DatabaseConvertor::nothingToDo()
{
    QFETCH(bool, hasV8);
    QFETCH(bool, hasV9);
    QFETCH(bool, removeFolder);

    Folder folder;
    if (hasV8)
        folder.writeV8([](V8Database& v8) { fillUserAndRoom(v8); });
    if (hasV9) {
        // Whatever its content, an existing version 9 file is never touched.
        QFile file(folder.v9Path());
        // The content is no SQLite database, so trying to open and read it as one would fail or
        // log something. The checks below allow neither.
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("not even a database");
    }
    if (removeFolder)
        QVERIFY(folder.dir.remove());
    const QStringList filesBefore = folder.files();
    const QByteArray v9Before = fileBytes(folder.v9Path());

    bool result = false;
    {
        LogCapture log;
        result = folder.convert();
        // Nothing at all may be logged when there is no work, not even a start line.
        QCOMPARE(log.lines().size(), 0);
    }
    QVERIFY(result);
    QCOMPARE(folder.files(), filesBefore);
    QCOMPARE(fileBytes(folder.v9Path()), v9Before);
}

void tst_V8ToV9DatabaseConvertor::convertsEveryTable()
{
    UserProperties aliceProperties;
    aliceProperties.setFirstName(QStringLiteral("Alice"));
    aliceProperties.setEmailAddress(QStringLiteral("alice@example.com"));
    // Old profile fields are numbered: 2 is the first name and 11 a list of addresses. The new
    // properties hold a single address.
    const QByteArray aliceFields = V8Database::profileFields({
        V8Database::profileField(qint16(2), QStringLiteral("Alice")),
        V8Database::profileField(qint16(11), QStringList{QStringLiteral("alice@example.com")}),
    });
    // Metadata is a flat list of key and value. Key 1 gives the message type, where 256 is an
    // issue, and key 5 gives the assignee, here user 2.
    ArgList issueMetadata;
    issueMetadata.append(qint8(1));
    issueMetadata.append(qint16(256));
    issueMetadata.append(qint8(5));
    issueMetadata.append(qint64(2));

    Folder folder;
    folder.writeV8([&](V8Database& v8) {
        v8.insert(QStringLiteral("ID_COUNTER"), {1, 3});
        v8.insert(QStringLiteral("ID_COUNTER"), {2, 3});
        v8.insert(QStringLiteral("ROOM"), {1, 0, QStringLiteral("General"), 1000});
        // A room without a name has to keep NULL in the new table and not become an empty string.
        v8.insert(QStringLiteral("ROOM"), {2, 1, QVariant(), 1001});
        v8.insert(QStringLiteral("USER"), {1, QStringLiteral("alice"), PasswordHash, 0, 1, aliceFields, 2000});
        // Roles 2 lacks the lowest bit, so bob becomes a non-admin. His NULL profile fields still
        // have to produce a properties blob.
        v8.insert(QStringLiteral("USER"), {2, QStringLiteral("bob"), PasswordHash, 1, 2, QVariant(), 2001});
        // State 9 is 8 + 1, which means notifications muted plus moderator. State 0 in the next
        // row has no flag set.
        v8.insert(QStringLiteral("USER_TO_ROOM_RELATION"), {1, 1, 9});
        v8.insert(QStringLiteral("USER_TO_ROOM_RELATION"), {2, 1, 0});
        v8.insert(QStringLiteral("USER_PICTURE"), {1, QByteArray("\x89PNG"), 3000});
        v8.insert(QStringLiteral("TEXT_MESSAGE"),
                  {1, 1, 1, 0, 2, QByteArray("<b>Hi</b>"), 3, issueMetadata.toByteArray(), 4000, 4500});
        // Priority 1 means critical, and the empty metadata means a regular message of type 0.
        v8.insert(QStringLiteral("TEXT_MESSAGE"), {2, 2, 1, 1, 1, QByteArray("Reply"), 1, QByteArray(), 4100, 4600});
        // The thumbnail bytes move to the new row, while the bytes "old" have no place in it and
        // are dropped.
        v8.insert(QStringLiteral("ATTACHMENT"),
                  {1, 1, 1, 5, QStringLiteral("a.txt"), 10, QByteArray("\x01\x02"), QByteArray("old"), 1, 5000});
        v8.insert(QStringLiteral("ATTACHMENT"),
                  {2, 2, 1, 1, QStringLiteral("b.txt"), 20, QVariant(), QVariant(), 0, 5001});
        v8.insert(QStringLiteral("ATTACHMENT_DOWNLOAD_TASK"), {1, QStringLiteral("/var/tmp/a.txt"), 2});
        v8.insert(QStringLiteral("ATTACHMENT_UPLOAD_TASK"), {2, QStringLiteral("/var/tmp/b.txt"), 1});
        v8.insert(QStringLiteral("LOCAL_DATA_ITEM"), {1, 1, QByteArray("\x00\x01", 2)});
        v8.insert(QStringLiteral("SERVER_PROPERTY"), {2, QByteArray("\x18\x00", 2)});
        // A property stored as text must stay text, while the one above stays a blob: the value is
        // copied with its storage class.
        v8.insert(QStringLiteral("SERVER_PROPERTY"), {5, QStringLiteral("text stays text")});
    });
    const QByteArray v8Before = fileBytes(folder.v8Path());

    bool result = false;
    QStringList debugLines;
    {
        LogCapture log;
        result = folder.convert();
        debugLines = log.texts(QtDebugMsg);
        // Equal sizes mean that each captured line was a debug line, so the run logged no warning
        // or critical message.
        QCOMPARE(log.lines().size(), debugLines.size());
    }
    QVERIFY(result);

    // The log lines, in order.
    QStringList expectedLines = {
        QStringLiteral("Start converting database from v8 to v9\\.\\.\\."),
        QStringLiteral("  Creating tables\\.\\.\\."),
        QStringLiteral("  Done creating tables\\. \\(\\d+ ms\\)"),
        QStringLiteral("  Converting tables\\.\\.\\."),
    };
    // Two lines per table make 22, so with the four above and the two below the log has 28 lines.
    // The order shows that one table is finished before the next begins.
    for (const QString& table : ConversionOrder) {
        expectedLines.append(QStringLiteral("    Converting %1 table\\.\\.\\.").arg(table));
        expectedLines.append(QStringLiteral("    Done converting %1 table\\. \\(\\d+ ms\\)").arg(table));
    }
    expectedLines.append(QStringLiteral("  Done converting tables\\. \\(\\d+ ms\\)"));
    expectedLines.append(QStringLiteral("Done converting database\\. \\(\\d+ ms\\)"));
    // Checked before the loop, which would otherwise read past the end of a shorter log.
    QCOMPARE(debugLines.size(), expectedLines.size());
    for (qsizetype i = 0; i < expectedLines.size(); ++i) {
        // The anchored pattern has to match the whole line, so wrong indentation or extra text
        // fails as well.
        const QRegularExpression pattern(QRegularExpression::anchoredPattern(expectedLines.at(i)));
        QVERIFY2(pattern.match(debugLines.at(i)).hasMatch(), qPrintable(debugLines.at(i)));
    }

    // The old file is only read; nothing but the new file is left beside it.
    QCOMPARE(fileBytes(folder.v8Path()), v8Before);
    QCOMPARE(folder.files(), QStringList({V8ToV9DatabaseConvertor::v8DatabaseFileName(),
                                          V8ToV9DatabaseConvertor::v9DatabaseFileName()}));
    // The new file holds password hashes, so neither the group nor others may have read
    // permission. Masking with those two bits must leave nothing.
    QCOMPARE(QFile(folder.v9Path()).permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());

    // The eleven tables, no session snapshot table, no index of its own, no trigger.
    QStringList tables;
    for (const QString& entry : storage_test::schemaOf(folder.v9Path())) {
        const QStringList parts = entry.split(QLatin1Char('|'));
        // SQLite itself creates indexes named sqlite_autoindex_ for UNIQUE and some PRIMARY KEY
        // rules, so they are allowed. Any other index, or a trigger, fails the check.
        if (parts.at(0) == QLatin1String("table"))
            tables.append(parts.at(1));
        else
            QVERIFY2(parts.at(0) == QLatin1String("index") && parts.at(1).startsWith(QLatin1String("sqlite_autoindex_")),
                     qPrintable(entry));
    }
    QCOMPARE(tables, ConversionOrder);

    // What state 9 of user 1 has to become.
    UserToRoomRelationProperties moderatorMuted;
    moderatorMuted.setIsModerator(true);
    moderatorMuted.setIsNotificationsMuted(true);
    TextMessageProperties issueProperties;
    issueProperties.setIssueAssignees(FlatSet<qint64>{2});
    TextMessageProperties criticalProperties;
    criticalProperties.setPriority(TextMessagePriority::Critical);
    AttachmentProperties withThumbnail;
    withThumbnail.setHasThumbnail(true);
    const QString hash = QLatin1Char('\'') + PasswordHash + QLatin1Char('\'');

    // Rows are written as quote() shows them, so 1, '1' and X'31' would all differ. Tables with a
    // single old time get it twice, as with room 1 and 1000, 1000. Messages had two times and keep
    // both, 4000 and 4500.
    const QList<std::pair<QString, QList<QStringList>>> expected = {
        {QStringLiteral("ID_COUNTER"), {{"1", "3"}, {"2", "3"}}},
        {QStringLiteral("ROOM"), {{"1", "0", "'General'", "NULL", "1000", "1000"}, {"2", "1", "NULL", "NULL", "1001", "1001"}}},
        {QStringLiteral("USER"),
         {{"1", "'alice'", hash, "0", "1", blob(aliceProperties.toByteArray()), "2000", "2000"},
          {"2", "'bob'", hash, "1", "0", blob(withEmail(UserProperties(), QString()).toByteArray()), "2001", "2001"}}},
        {QStringLiteral("USER_TO_ROOM_RELATION"),
         {{"1", "1", blob(moderatorMuted.toByteArray())}, {"2", "1", blob(UserToRoomRelationProperties().toByteArray())}}},
        {QStringLiteral("USER_PICTURE"), {{"1", blob("\x89PNG"), "NULL", "3000", "3000"}}},
        {QStringLiteral("TEXT_MESSAGE"),
         {{"1", "1", "1", "0", "256", "2", "'<b>Hi</b>'", blob(issueProperties.toByteArray()), "4000", "4500"},
          {"2", "2", "1", "1", "0", "1", "'Reply'", blob(criticalProperties.toByteArray()), "4100", "4600"}}},
        {QStringLiteral("ATTACHMENT"),
         {{"1", "1", "1", "5", "'a.txt'", "10", blob("\x01\x02"), blob(withThumbnail.toByteArray()), "5000", "5000"},
          {"2", "2", "1", "1", "'b.txt'", "20", "NULL", blob(AttachmentProperties().toByteArray()), "5001", "5001"}}},
        {QStringLiteral("ATTACHMENT_DOWNLOAD_TASK"), {{"1", "'/var/tmp/a.txt'", "2"}}},
        {QStringLiteral("ATTACHMENT_UPLOAD_TASK"), {{"2", "'/var/tmp/b.txt'", "1"}}},
        {QStringLiteral("LOCAL_DATA_ITEM"), {{"1", "1", "X'0001'"}}},
        {QStringLiteral("SERVER_PROPERTY"), {{"2", "X'1800'"}, {"5", "'text stays text'"}}},
    };
    for (const auto& [table, rows] : expected)
        QCOMPARE(quotedRows(folder.v9Path(), table), rows);
}

void tst_V8ToV9DatabaseConvertor::newFileHasTheStorageSchema_data()
{
    QTest::addColumn<QString>("table");
    // One data row per table, so a failure names the table whose definition differs.
    for (const QString& table : ConversionOrder)
        QTest::newRow(qPrintable(table)) << table;
}

void tst_V8ToV9DatabaseConvertor::newFileHasTheStorageSchema()
{
    QFETCH(QString, table);

    Folder folder;
    // An old database without rows still converts, and its new file has all tables.
    folder.writeV8([](V8Database&) {});
    QVERIFY(folder.convert());
    const QString storagePath = folder.dir.filePath(QStringLiteral("fresh.db"));
    { StorageImpl storage(storagePath, nullptr); }

    // Compares the stored text of the CREATE TABLE statement, so the two sources must agree to the
    // letter, spacing included. A change to a table in the storage has to be made in the convertor
    // too.
    const QString sql = QStringLiteral("SELECT sql FROM sqlite_schema WHERE type = 'table' AND name = '%1'").arg(table);
    const QString storageSql = valueOf(storagePath, sql).toString();
    // A table unknown to both files would give two empty strings and pass the comparison below;
    // this check rules that out.
    QVERIFY2(!storageSql.isEmpty(), "the storage does not create the table");
    QCOMPARE(valueOf(folder.v9Path(), sql).toString(), storageSql);
}

void tst_V8ToV9DatabaseConvertor::storageOpensTheNewFile()
{
    Folder folder;
    folder.writeV8([](V8Database& v8) {
        // Only a user is inserted, because the USER table refers to no other. Profile field 5 is
        // the nickname read back below.
        v8.insert(QStringLiteral("USER"), {1, QStringLiteral("alice"), PasswordHash, 0, 1,
                                           V8Database::profileFields({V8Database::profileField(qint16(5), QStringLiteral("Al"))}),
                                           2000});
    });
    QVERIFY(folder.convert());

    // Opens the converted file with the real storage class, which shows that the result can be
    // used through the DAOs and not just matched column by column.
    StorageImpl storage(folder.v9Path(), nullptr);
    QCOMPARE(storage_test::OtherConnection(folder.v9Path()).count(QStringLiteral("USER")), 1);
    QVERIFY(storage.userDao());
    const User user = storage.userDao()->findUserByUserId(1);
    QVERIFY(!user.isNull());
    QCOMPARE(user.userName(), QStringLiteral("alice"));
    QCOMPARE(user.passwordHash(), PasswordHash);
    QVERIFY(user.isAdmin());
    QCOMPARE(user.properties().nickname(), QStringLiteral("Al"));
    // The old row has the one time 2000, and it becomes both the creation and the last modified
    // time.
    QCOMPARE(user.createdUtcMillis(), 2000);
    QCOMPARE(user.lastModifiedUtcMillis(), 2000);
}

// The lowest bit of the old roles number decides. 3 is 2 + 1 and gives an admin, while 2 does not.
void tst_V8ToV9DatabaseConvertor::adminRole_data()
{
    QTest::addColumn<QVariant>("userRoles");
    QTest::addColumn<int>("isAdmin");

    QTest::newRow("3 is admin") << QVariant(3) << 1;
    QTest::newRow("2 is no admin") << QVariant(2) << 0;
    QTest::newRow("1 is admin") << QVariant(1) << 1;
    QTest::newRow("0 is no admin") << QVariant(0) << 0;
    // Has the lowest bit clear and every other bit set except the sign. A test for non-zero roles
    // would wrongly make this user an admin.
    QTest::newRow("other bits only") << QVariant(qint64(0x7ffffffffffffffe)) << 0;
    // -1 has all 64 bits set, the lowest one included, so the sign must not matter.
    QTest::newRow("all bits") << QVariant(qint64(-1)) << 1;
    QTest::newRow("NULL reads as 0") << QVariant() << 0;
}

void tst_V8ToV9DatabaseConvertor::adminRole()
{
    QFETCH(QVariant, userRoles);
    QFETCH(int, isAdmin);

    Folder folder;
    folder.writeV8([&](V8Database& v8) {
        v8.insert(QStringLiteral("USER"), {7, QStringLiteral("u"), PasswordHash, 2, userRoles, QByteArray(), 1});
    });
    QVERIFY(folder.convert());
    // Index 4 is the IS_ADMIN column. value() gives an empty result when the row is absent, so the
    // comparison fails cleanly instead of reading out of range.
    QCOMPARE(quotedRows(folder.v9Path(), QStringLiteral("USER")).value(0).value(4), QString::number(isAdmin));
}

// The old state is a sum of flags: 1 is moderator and 8 is muted, so 9 sets these two. 2 and 4
// stand for archived and pinned, which 6 sets together.
void tst_V8ToV9DatabaseConvertor::membershipState_data()
{
    QTest::addColumn<QVariant>("state");
    QTest::addColumn<bool>("isModerator");
    QTest::addColumn<bool>("isArchived");
    QTest::addColumn<bool>("isPinned");
    QTest::addColumn<bool>("isNotificationsMuted");

    QTest::newRow("9: moderator, muted") << QVariant(9) << true << false << false << true;
    QTest::newRow("6: archived, pinned") << QVariant(6) << false << true << true << false;
    QTest::newRow("15: every flag") << QVariant(15) << true << true << true << true;
    QTest::newRow("0: no flag") << QVariant(0) << false << false << false << false;
    // 16 is a bit above the four known flags and is ignored without a log line.
    QTest::newRow("16: beyond the flags") << QVariant(16) << false << false << false << false;
    QTest::newRow("NULL reads as 0") << QVariant() << false << false << false << false;
}

void tst_V8ToV9DatabaseConvertor::membershipState()
{
    QFETCH(QVariant, state);
    QFETCH(bool, isModerator);
    QFETCH(bool, isArchived);
    QFETCH(bool, isPinned);
    QFETCH(bool, isNotificationsMuted);

    Folder folder;
    folder.writeV8([&](V8Database& v8) {
        fillUserAndRoom(v8);
        v8.insert(QStringLiteral("USER_TO_ROOM_RELATION"), {1, 1, state});
    });
    QVERIFY(folder.convert());

    UserToRoomRelationProperties expected;
    expected.setIsModerator(isModerator);
    expected.setIsArchived(isArchived);
    expected.setIsPinned(isPinned);
    expected.setIsNotificationsMuted(isNotificationsMuted);
    const QByteArray stored =
        valueOf(folder.v9Path(), QStringLiteral("SELECT PROPERTIES FROM USER_TO_ROOM_RELATION")).toByteArray();
    // Decoding first gives a readable failure for a wrong flag. The byte comparison after it is
    // stricter: the blob must be exactly what the current class would write.
    QCOMPARE(UserToRoomRelationProperties::fromByteArray(stored), expected);
    QCOMPARE(stored, expected.toByteArray());
}

// Content types 2, 3 and 4 are kept and the others shown here become 1, which is plain. Expected
// texts are SQL literals, because they are compared with the output of quote().
void tst_V8ToV9DatabaseConvertor::messageColumns_data()
{
    QTest::addColumn<QVariant>("contentType");
    QTest::addColumn<QVariant>("content");
    QTest::addColumn<QVariant>("priority");
    QTest::addColumn<QString>("markupType");
    QTest::addColumn<QString>("text");
    QTest::addColumn<TextMessagePriority>("expectedPriority");
    QTest::addColumn<QString>("criticalLine");

    // A byte array, so the old content is a blob; the expected 'hello' in quotes shows that it is
    // stored as text afterwards.
    const QVariant plain = QByteArray("hello");
    QTest::newRow("content type 5 becomes plain") << QVariant(5) << plain << QVariant(3) << "1" << "'hello'"
                                                  << TextMessagePriority(TextMessagePriority::Normal) << QString();
    QTest::newRow("content type 3 stays") << QVariant(3) << plain << QVariant(3) << "3" << "'hello'"
                                          << TextMessagePriority(TextMessagePriority::Normal) << QString();
    QTest::newRow("content type 2 stays") << QVariant(2) << plain << QVariant(3) << "2" << "'hello'"
                                          << TextMessagePriority(TextMessagePriority::Normal) << QString();
    QTest::newRow("content type 4 stays") << QVariant(4) << plain << QVariant(3) << "4" << "'hello'"
                                          << TextMessagePriority(TextMessagePriority::Normal) << QString();
    QTest::newRow("content type 0 becomes plain") << QVariant(0) << plain << QVariant(3) << "1" << "'hello'"
                                                  << TextMessagePriority(TextMessagePriority::Normal) << QString();
    QTest::newRow("content type NULL becomes plain") << QVariant() << plain << QVariant(3) << "1" << "'hello'"
                                                     << TextMessagePriority(TextMessagePriority::Normal) << QString();
    QTest::newRow("UTF-8 bytes become text")
        << QVariant(1) << QVariant(QStringLiteral("Grüße 👋").toUtf8()) << QVariant(3) << "1" << "'Grüße 👋'"
        << TextMessagePriority(TextMessagePriority::Normal) << QString();
    // Content that is already text must not be decoded a second time.
    QTest::newRow("text stays text") << QVariant(1) << QVariant(QStringLiteral("already text")) << QVariant(3) << "1"
                                     << "'already text'" << TextMessagePriority(TextMessagePriority::Normal) << QString();
    // NULL content stays NULL and does not become an empty message text.
    QTest::newRow("NULL content") << QVariant(1) << QVariant() << QVariant(3) << "1" << "NULL"
                                  << TextMessagePriority(TextMessagePriority::Normal) << QString();
    QTest::newRow("priority 1 is critical") << QVariant(1) << plain << QVariant(1) << "1" << "'hello'"
                                            << TextMessagePriority(TextMessagePriority::Critical) << QString();
    // 9 is no known priority: the message is kept as normal and the number is logged as critical.
    QTest::newRow("unknown priority is normal") << QVariant(1) << plain << QVariant(9) << "1" << "'hello'"
                                                << TextMessagePriority(TextMessagePriority::Normal)
                                                << "Unexpected value: 9";
    // The value is 4294967297. Cut down to 32 bits it would be 1 and turn the message critical. It
    // is limited to the largest int instead, 2147483647, which is unknown and therefore normal.
    QTest::newRow("priority beyond int is normal")
        << QVariant(1) << plain << QVariant(qint64(0x100000000) + 1) << "1" << "'hello'"
        << TextMessagePriority(TextMessagePriority::Normal) << "Unexpected value: 2147483647";
}

void tst_V8ToV9DatabaseConvertor::messageColumns()
{
    QFETCH(QVariant, contentType);
    QFETCH(QVariant, content);
    QFETCH(QVariant, priority);
    QFETCH(QString, markupType);
    QFETCH(QString, text);
    QFETCH(TextMessagePriority, expectedPriority);
    QFETCH(QString, criticalLine);

    Folder folder;
    folder.writeV8([&](V8Database& v8) {
        fillUserAndRoom(v8);
        v8.insert(QStringLiteral("TEXT_MESSAGE"), {3, 1, 1, 0, contentType, content, priority, QVariant(), 10, 20});
    });
    // Expecting a message that never comes fails the test, so the expectation is set only for rows
    // that name one.
    if (!criticalLine.isEmpty())
        QTest::ignoreMessage(QtCriticalMsg, qPrintable(criticalLine));
    QVERIFY(folder.convert());

    const QStringList row = quotedRows(folder.v9Path(), QStringLiteral("TEXT_MESSAGE")).value(0);
    // The metadata is NULL, so the message type has to be 0, a regular message.
    QCOMPARE(row.value(4), QStringLiteral("0"));
    QCOMPARE(row.value(5), markupType);
    QCOMPARE(row.value(6), text);
    const QByteArray properties = valueOf(folder.v9Path(), QStringLiteral("SELECT PROPERTIES FROM TEXT_MESSAGE")).toByteArray();
    TextMessageProperties expected;
    expected.setPriority(expectedPriority);
    // Compares bytes, so priority is the only thing that may differ from default properties in the
    // stored blob.
    QCOMPARE(properties, expected.toByteArray());
}

void tst_V8ToV9DatabaseConvertor::profileFields_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<UserProperties>("expected");
    QTest::addColumn<QStringList>("warnings");

    const auto field = [](qint16 type, const auto& value) { return V8Database::profileField(type, value); };
    const auto fields = [](const QList<ArgList>& list) { return V8Database::profileFields(list); };
    // The usual expectation for a readable list without an address field.
    const UserProperties noAddress = withEmail(UserProperties(), QString());
    // The first and last Julian day that QDate can hold. Going one day beyond either end below
    // must give no date and must not wrap around.
    const qint64 minJd = -784350574879;
    const qint64 maxJd = 784354017364;

    QTest::newRow("no fields") << QByteArray() << noAddress << QStringList();
    // The single byte 0xff cannot be read as a list, so decoding stops with one warning. Empty
    // input in the row above is a valid list of no fields and gives no warning.
    QTest::newRow("no ArgList") << QByteArray("\xff") << UserProperties()
                                << QStringList{"Invalid serialized profile fields data"};
    {
        UserProperties expected = withEmail(UserProperties(), QStringLiteral("ann@example.com"));
        expected.setFirstName(QStringLiteral("Ann"));
        // The first of several addresses is taken and the others are dropped. A birth date of -1
        // means that none was given, although QDate itself could hold that day, so it produces no
        // warning.
        QTest::newRow("first name, two addresses, no date of birth")
            << fields({field(2, QStringLiteral("Ann")),
                       field(11, QStringList{QStringLiteral("ann@example.com"), QStringLiteral("ann@home.example")}),
                       field(6, qint64(-1))})
            << expected << QStringList();
    }
    {
        UserProperties expected;
        expected.setTitle(QStringLiteral("Dr."));
        expected.setFirstName(QStringLiteral("Eva"));
        expected.setMiddleName(QStringLiteral("Maria"));
        expected.setLastName(QStringLiteral("Berg"));
        expected.setNickname(QStringLiteral("evi"));
        expected.setDateOfBirth(QDate(2000, 1, 1));
        expected.setJobTitle(QStringLiteral("Engineer"));
        expected.setJobDepartment(QStringLiteral("R&D"));
        expected.setJobDescription(QStringLiteral("Builds things"));
        expected.setPhoneNumbers({QStringLiteral("+1 555"), QStringLiteral("+1 556")});
        expected.setEmailAddress(QStringLiteral("eva@example.com"));
        expected.setSocialProfileUrls({QStringLiteral("https://social.example/eva")});
        expected.setPostalAddresses({QStringLiteral("1 Main St")});
        // Covers field numbers 1 to 13 once. Julian day 2451545 is 1 January 2000. Fields 10, 12
        // and 13 keep their whole lists, while 11 is reduced to one address.
        QTest::newRow("every field")
            << fields({field(1, QStringLiteral("Dr.")), field(2, QStringLiteral("Eva")), field(3, QStringLiteral("Maria")),
                       field(4, QStringLiteral("Berg")), field(5, QStringLiteral("evi")), field(6, qint64(2451545)),
                       field(7, QStringLiteral("Engineer")), field(8, QStringLiteral("R&D")),
                       field(9, QStringLiteral("Builds things")),
                       field(10, QStringList{QStringLiteral("+1 555"), QStringLiteral("+1 556")}),
                       field(11, QStringList{QStringLiteral("eva@example.com")}),
                       field(12, QStringList{QStringLiteral("https://social.example/eva")}),
                       field(13, QStringList{QStringLiteral("1 Main St")})})
            << expected << QStringList();
    }
    // Starts from a copy of noAddress, so the date is the only difference in these rows.
    const auto bornOn = [&](qint64 julianDay) {
        UserProperties properties = noAddress;
        properties.setDateOfBirth(QDate::fromJulianDay(julianDay));
        return properties;
    };
    QTest::newRow("earliest date of birth") << fields({field(6, minJd)}) << bornOn(minJd) << QStringList();
    QTest::newRow("latest date of birth") << fields({field(6, maxJd)}) << bornOn(maxJd) << QStringList();
    // A day outside the range is dropped silently, as the empty list of warnings demands.
    QTest::newRow("before the earliest date") << fields({field(6, minJd - 1)}) << noAddress << QStringList();
    QTest::newRow("after the latest date") << fields({field(6, maxJd + 1)}) << noAddress << QStringList();
    // 0 is a real day, so it must not be mistaken for "no date"; that meaning belongs to -1.
    QTest::newRow("Julian day 0 is a date") << fields({field(6, qint64(0))}) << bornOn(0) << QStringList();
    {
        UserProperties expected = noAddress;
        expected.setLastName(QStringLiteral("Berg"));
        // Built by hand, because a proper field is a byte array inside the outer list. The string
        // at index 0 is reported and skipped, and the last name at index 1 is still read.
        ArgList list;
        list.append(QStringLiteral("not a field"));
        list.append(field(4, QStringLiteral("Berg")).toByteArray());
        QTest::newRow("string where a field belongs")
            << list.toByteArray() << expected << QStringList{"Serialized profile field at 0 has incorrect type"};
    }
    {
        // The second element has the right type, but its bytes are no list. The good field before
        // it is kept.
        ArgList list;
        list.append(field(4, QStringLiteral("Berg")).toByteArray());
        list.append(QByteArray("\xff"));
        UserProperties expected = noAddress;
        expected.setLastName(QStringLiteral("Berg"));
        QTest::newRow("field bytes are no ArgList")
            << list.toByteArray() << expected << QStringList{"Failed to deserialize profile field at 1"};
    }
    // 0 and 14 lie just outside the valid range. Each gives a warning with its own index.
    QTest::newRow("field types outside 1 to 13")
        << fields({field(0, QStringLiteral("x")), field(14, QStringLiteral("x"))}) << noAddress
        << QStringList{"Invalid type of profile field at 0", "Invalid type of profile field at 1"};
    {
        // The number 2 would be valid, but it is stored as an Int32. The type must match exactly,
        // and an empty field, which has no number at all, gets the same warning.
        ArgList wideType;
        wideType.append(qint32(2));
        wideType.append(QStringLiteral("x"));
        QTest::newRow("field type not an Int16")
            << fields({wideType, ArgList()}) << noAddress
            << QStringList{"Invalid type of profile field at 0", "Invalid type of profile field at 1"};
    }
    {
        // Five ways to hold a bad value: a list for a name, text for a date, plain text for either
        // kind of list, and no value after the field number. Each is reported by index and changes
        // nothing.
        ArgList typeOnly;
        typeOnly.append(qint16(2));
        QTest::newRow("values of another type or missing")
            << fields({field(2, QStringList{QStringLiteral("x")}), field(6, QStringLiteral("2000-01-01")),
                       field(11, QStringLiteral("a@example.com")), field(10, QStringLiteral("555")), typeOnly})
            << noAddress
            << QStringList{"Invalid value of profile field at 0", "Invalid value of profile field at 1",
                           "Invalid value of profile field at 2", "Invalid value of profile field at 3",
                           "Invalid value of profile field at 4"};
    }
    {
        // Repeated fields are applied in order. The second name and address replace the first, and
        // the later -1 clears the birth date set before it.
        UserProperties expected = withEmail(UserProperties(), QStringLiteral("second@example.com"));
        expected.setFirstName(QStringLiteral("Second"));
        QTest::newRow("the field read last wins")
            << fields({field(2, QStringLiteral("First")), field(6, qint64(2451545)),
                       field(11, QStringList{QStringLiteral("first@example.com")}), field(2, QStringLiteral("Second")),
                       field(6, qint64(-1)), field(11, QStringList{QStringLiteral("second@example.com")})})
            << expected << QStringList();
    }
    {
        // A number in place of the name is reported but does not erase the name read before it.
        UserProperties expected = noAddress;
        expected.setFirstName(QStringLiteral("First"));
        QTest::newRow("a faulty repeat keeps the earlier value")
            << fields({field(2, QStringLiteral("First")), field(2, qint64(5))}) << expected
            << QStringList{"Invalid value of profile field at 1"};
    }
    // An address list with no entries is valid input: no warning, and no attempt to read a first
    // address.
    QTest::newRow("empty address list") << fields({field(11, QStringList())}) << noAddress << QStringList();
}

void tst_V8ToV9DatabaseConvertor::profileFields()
{
    QFETCH(QByteArray, bytes);
    QFETCH(UserProperties, expected);
    QFETCH(QStringList, warnings);

    // Each expected warning must be announced before the decoder runs. One that does not come
    // fails the test, just as an unexpected one does.
    for (const QString& warning : std::as_const(warnings))
        QTest::ignoreMessage(QtWarningMsg, qPrintable(warning));
    const UserProperties properties = V8ToV9DatabaseConvertor::userPropsFromSerializedProfileFields(bytes);
    QCOMPARE(properties, expected);
    // Checked separately so that a wrong date and an absent date can be told apart in the failure.
    QCOMPARE(properties.dateOfBirth().isNull(), expected.dateOfBirth().isNull());
}

void tst_V8ToV9DatabaseConvertor::metadata_data()
{
    // The input is a flat list that alternates Int8 keys and values. A warning about a key names
    // the key's index and one about a value names the value's index, so the first pair reports at
    // 0 or at 1.
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<TextMessageType>("expectedType");
    QTest::addColumn<TextMessageProperties>("expected");
    QTest::addColumn<QStringList>("warnings");
    QTest::addColumn<QStringList>("criticals");

    const TextMessageType regular = TextMessageType::Regular;
    const TextMessageProperties defaults;
    {
        // Spelled out in bytes to fix the stored form itself, independent of the list class. Each
        // value follows a one-byte tag and has its low byte first, so 00 01 is 256 and 2a followed
        // by zeros is 42.
        TextMessageProperties expected;
        expected.setIssueAssignees(FlatSet<qint64>{42});
        // Int8 1, Int16 256, Int8 5, Int64 42, tag by tag.
        QTest::newRow("issue with one assignee")
            << QByteArray::fromHex("0201" "040001" "0205" "082a00000000000000")
            << TextMessageType(TextMessageType::Issue) << expected << QStringList() << QStringList();
    }
    QTest::newRow("unknown key") << argList({arg(qint8(9)), arg(qint8(0))}).toByteArray() << regular << defaults
                                 << QStringList{"Incorrect metadata type at 0"} << QStringList();
    // An Int16 1 is not accepted as key 1; as with profile fields, the stored type counts and not
    // just the number.
    QTest::newRow("key not an Int8") << argList({arg(qint16(1)), arg(qint16(256))}).toByteArray() << regular << defaults
                                     << QStringList{"Incorrect metadata type at 0"} << QStringList();
    QTest::newRow("value of another type") << argList({arg(qint8(1)), arg(qint8(1))}).toByteArray() << regular
                                           << defaults << QStringList{"Incorrect metadata value type at 1"}
                                           << QStringList();
    {
        // Status 2 is read from the first pair. Key 4 at index 2 has no value, so the warning
        // names index 3, one past the end, and the status is kept.
        TextMessageProperties expected;
        expected.setIssueStatus(IssueStatus::ToDo);
        QTest::newRow("odd element count")
            << argList({arg(qint8(3)), arg(qint8(2)), arg(qint8(4))}).toByteArray() << regular << expected
            << QStringList{"Incorrect metadata value type at 3"} << QStringList();
    }
    {
        // Type 512 is a meeting. Key 2 holds two 8-byte numbers in one byte array, here 1000 and
        // 3600000, which become the DateTimeDuration.
        TextMessageProperties expected;
        expected.setDateTimeDuration(DateTimeDuration(1000, 3600000));
        QTest::newRow("meeting time") << argList({arg(qint8(1)), arg(qint16(512)), arg(qint8(2)),
                                                  arg(int64Bytes({1000, 3600000}))})
                                             .toByteArray()
                                      << TextMessageType(TextMessageType::Meeting) << expected << QStringList()
                                      << QStringList();
    }
    // Five bytes are not the expected 16. The length is logged as critical and the properties stay
    // at their defaults.
    QTest::newRow("meeting time of another length")
        << argList({arg(qint8(2)), arg(QByteArray(5, '\x01'))}).toByteArray() << regular << defaults << QStringList()
        << QStringList{"Wrong serializedForm.length() 5"};
    {
        TextMessageProperties expected;
        expected.setIssueStatus(IssueStatus::Done);
        expected.setIssueType(IssueType::Bug);
        QTest::newRow("issue status and type")
            << argList({arg(qint8(3)), arg(qint8(5)), arg(qint8(4)), arg(qint8(3))}).toByteArray() << regular
            << expected << QStringList() << QStringList();
    }
    // Numbers of the right type but without a meaning are logged as critical one by one. The type
    // falls back to regular, and the issue status and type keep their defaults.
    QTest::newRow("unknown numbers fall back")
        << argList({arg(qint8(1)), arg(qint16(300)), arg(qint8(3)), arg(qint8(6)), arg(qint8(4)), arg(qint8(9))})
               .toByteArray()
        << regular << defaults << QStringList()
        << QStringList{"Unexpected value: 300", "Unexpected value: 6", "Unexpected value: 9"};
    {
        // Assignees are a set in the new form, but an old message has at most one. The second
        // entry gives {8}, not {7, 8}.
        TextMessageProperties expected;
        expected.setIssueAssignees(FlatSet<qint64>{8});
        QTest::newRow("a later assignee replaces the earlier")
            << argList({arg(qint8(5)), arg(qint64(7)), arg(qint8(5)), arg(qint64(8))}).toByteArray() << regular
            << expected << QStringList() << QStringList();
    }
    {
        TextMessageProperties expected;
        expected.setLastEditedUtcMillis(777);
        expected.textMessageReadTimestamps().insert(3, 30);
        expected.textMessageReadTimestamps().insert(4, 40);
        // Key 6 holds a list inside the list, whose keys are Int16: 1 is the time of the last edit
        // and 2 holds pairs of user id and read time. Here user 3 read at 30 and user 4 at 40.
        const QByteArray properties =
            argList({arg(qint16(1)), arg(int64Bytes({777})), arg(qint16(2)), arg(int64Bytes({3, 30, 4, 40}))})
                .toByteArray();
        QTest::newRow("properties") << argList({arg(qint8(6)), arg(properties)}).toByteArray() << regular << expected
                                    << QStringList() << QStringList();
    }
    QTest::newRow("properties of another type") << argList({arg(qint8(6)), arg(qint64(5))}).toByteArray() << regular
                                                << defaults << QStringList{"Incorrect metadata value type at 1"}
                                                << QStringList();
    QTest::newRow("no ArgList") << QByteArray("\xff") << regular << defaults
                                << QStringList{"Incorrect serialized message metadata data"} << QStringList();
    // Empty input means a message without metadata and is silent, unlike the unreadable byte in
    // the row above.
    QTest::newRow("empty") << QByteArray() << regular << defaults << QStringList() << QStringList();
}

void tst_V8ToV9DatabaseConvertor::metadata()
{
    QFETCH(QByteArray, bytes);
    QFETCH(TextMessageType, expectedType);
    QFETCH(TextMessageProperties, expected);
    QFETCH(QStringList, warnings);
    QFETCH(QStringList, criticals);

    for (const QString& warning : std::as_const(warnings))
        QTest::ignoreMessage(QtWarningMsg, qPrintable(warning));
    for (const QString& critical : std::as_const(criticals))
        QTest::ignoreMessage(QtCriticalMsg, qPrintable(critical));
    // Starting from Regular and default properties shows what the decoder leaves alone: rows
    // without a valid key 1 expect the type to be unchanged.
    TextMessageType type = TextMessageType::Regular;
    TextMessageProperties properties;
    V8ToV9DatabaseConvertor::processSerializedTextMessageMetadata(bytes, &type, &properties);
    QCOMPARE(type, expectedType);
    QCOMPARE(properties, expected);
}

void tst_V8ToV9DatabaseConvertor::metadataProperties_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<qint64>("lastEditedUtcMillis");
    QTest::addColumn<QByteArray>("readTimestamps");
    QTest::addColumn<QStringList>("warnings");

    // What the properties held before: edited at 5, read by user 9 at 90.
    const QByteArray before = int64Bytes({9, 90});
    const auto entries = [](std::initializer_list<std::function<void(ArgList&)>> appends) {
        return argList(appends).toByteArray();
    };
    QTest::newRow("last edited") << entries({arg(qint16(1)), arg(int64Bytes({777}))}) << qint64(777) << before
                                 << QStringList();
    // The first 8 bytes are used and further ones are ignored, so 777 is read and no warning is
    // given.
    QTest::newRow("last edited with more bytes") << entries({arg(qint16(1)), arg(int64Bytes({777, 1}))})
                                                 << qint64(777) << before << QStringList();
    // Four bytes are too few for an 8-byte time, so the earlier value 5 is kept.
    QTest::newRow("last edited too short") << entries({arg(qint16(1)), arg(QByteArray(4, '\x01'))}) << qint64(5)
                                           << before << QStringList{"Failed to read last edited timestamp"};
    // The new times replace the old ones as a whole: user 9 is gone from the result.
    QTest::newRow("read timestamps") << entries({arg(qint16(2)), arg(int64Bytes({1, 10, 2, 20}))}) << qint64(5)
                                     << int64Bytes({1, 10, 2, 20}) << QStringList();
    // One pair needs 16 bytes. With 10 there is nothing to read, and the earlier times must
    // survive rather than be replaced by an empty set.
    QTest::newRow("read timestamps without a whole pair")
        << entries({arg(qint16(2)), arg(QByteArray(10, '\x01'))}) << qint64(5) << before << QStringList();
    QTest::newRow("key 3 is accepted silently") << entries({arg(qint16(3)), arg(QByteArray("anything"))}) << qint64(5)
                                                << before << QStringList();
    QTest::newRow("unknown key") << entries({arg(qint16(4)), arg(int64Bytes({777}))}) << qint64(5) << before
                                 << QStringList{"Incorrect property key type at 0"};
    QTest::newRow("key not an Int16") << entries({arg(qint8(1)), arg(int64Bytes({777}))}) << qint64(5) << before
                                      << QStringList{"Incorrect property key type at 0"};
    QTest::newRow("data not a ByteArray") << entries({arg(qint16(1)), arg(qint64(777))}) << qint64(5) << before
                                          << QStringList{"Incorrect property data type at 0"};
    // A key at the end without data is reported with the key's index, 0, like data of the wrong
    // type.
    QTest::newRow("data missing") << entries({arg(qint16(1))}) << qint64(5) << before
                                  << QStringList{"Incorrect property data type at 0"};
    // Key 9 is reported and its data skipped, so the reader stays in step and finds the next key
    // at index 2.
    QTest::newRow("a faulty pair does not stop the next")
        << entries({arg(qint16(9)), arg(QByteArray()), arg(qint16(1)), arg(int64Bytes({777}))}) << qint64(777)
        << before << QStringList{"Incorrect property key type at 0"};
    QTest::newRow("no ArgList") << QByteArray("\xff") << qint64(5) << before
                                << QStringList{"Incorrect metadata properties data"};
}

void tst_V8ToV9DatabaseConvertor::metadataProperties()
{
    QFETCH(QByteArray, bytes);
    QFETCH(qint64, lastEditedUtcMillis);
    QFETCH(QByteArray, readTimestamps);
    QFETCH(QStringList, warnings);

    for (const QString& warning : std::as_const(warnings))
        QTest::ignoreMessage(QtWarningMsg, qPrintable(warning));
    // Filled with known values, so a decoder that reset the object instead of leaving it alone
    // would be noticed.
    TextMessageProperties properties;
    properties.setLastEditedUtcMillis(5);
    properties.textMessageReadTimestamps().insert(9, 90);
    V8ToV9DatabaseConvertor::processSerializedTextMessageMetadataProperties(bytes, &properties);

    TextMessageProperties expected;
    expected.setLastEditedUtcMillis(lastEditedUtcMillis);
    expected.setTextMessageReadTimestamps(TextMessageReadTimestamps::fromByteArray(readTimestamps));
    QCOMPARE(properties, expected);
}

void tst_V8ToV9DatabaseConvertor::failure_data()
{
    // An empty function in this column means that v8FileBytes is written as the old file instead.
    // failingTable is the table being converted when the error occurs.
    QTest::addColumn<FillV8>("fill");
    QTest::addColumn<QByteArray>("v8FileBytes");
    QTest::addColumn<QString>("errorText");
    QTest::addColumn<QString>("failingTable");

    QTest::newRow("message of a missing user")
        << FillV8([](V8Database& v8) {
               fillUserAndRoom(v8);
               // The message names user 2, while the helper created user 1 alone. The old file
               // takes the row; the error comes up when it is inserted into the new one.
               v8.insert(QStringLiteral("TEXT_MESSAGE"), {1, 2, 1, 0, 1, QByteArray("x"), 3, QVariant(), 1, 1});
           })
        << QByteArray() << "FOREIGN KEY constraint failed" << "TEXT_MESSAGE";
    QTest::newRow("membership in a missing room")
        << FillV8([](V8Database& v8) {
               fillUserAndRoom(v8);
               v8.insert(QStringLiteral("USER_TO_ROOM_RELATION"), {1, 2, 0});
           })
        << QByteArray() << "FOREIGN KEY constraint failed" << "USER_TO_ROOM_RELATION";
    QTest::newRow("task of a missing attachment")
        << FillV8([](V8Database& v8) { v8.insert(QStringLiteral("ATTACHMENT_UPLOAD_TASK"), {4, QStringLiteral("/a"), 1}); })
        << QByteArray() << "FOREIGN KEY constraint failed" << "ATTACHMENT_UPLOAD_TASK";
    QTest::newRow("duplicate user name")
        << FillV8([](V8Database& v8) {
               fillUserAndRoom(v8);
               // Two users share the name alice. The conversion must fail here rather than drop or
               // rename one of them.
               v8.insert(QStringLiteral("USER"), {2, QStringLiteral("alice"), PasswordHash, 0, 0, QByteArray(), 1});
           })
        << QByteArray() << "UNIQUE constraint failed: USER.USER_NAME" << "USER";
    QTest::newRow("user name NULL")
        << FillV8([](V8Database& v8) {
               v8.insert(QStringLiteral("USER"), {1, QVariant(), PasswordHash, 0, 0, QByteArray(), 1});
           })
        << QByteArray() << "NOT NULL constraint failed: USER.USER_NAME" << "USER";
    // SERVER_PROPERTY is converted last, so ten tables are already filled when this fails. That
    // makes it a good check that no partly filled file remains.
    QTest::newRow("missing version 8 table")
        << FillV8([](V8Database& v8) { v8.exec(QStringLiteral("DROP TABLE SERVER_PROPERTY")); }) << QByteArray()
        << "no such table: SERVER_PROPERTY" << "SERVER_PROPERTY";
    QTest::newRow("missing version 8 column")
        << FillV8([](V8Database& v8) {
               // The table is made again without ROOM_TYPE, so the error concerns a column and not
               // the table.
               v8.exec(QStringLiteral("DROP TABLE ROOM"));
               v8.exec(QStringLiteral("CREATE TABLE ROOM (ROOM_ID INTEGER PRIMARY KEY, ROOM_NAME TEXT)"));
           })
        << QByteArray() << "no such column: ROOM_TYPE" << "ROOM";
    // Opening such a file does not fail yet; the error appears with the first read, which is from
    // ID_COUNTER.
    QTest::newRow("version 8 file is no database")
        << FillV8() << QByteArray(4096, 'x') << "file is not a database" << "ID_COUNTER";
}

void tst_V8ToV9DatabaseConvertor::failure()
{
    QFETCH(FillV8, fill);
    QFETCH(QByteArray, v8FileBytes);
    QFETCH(QString, errorText);
    QFETCH(QString, failingTable);

    Folder folder;
    // A std::function converts to false when it is empty, which selects the raw bytes.
    if (fill) {
        folder.writeV8(fill);
    } else {
        QFile file(folder.v8Path());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(v8FileBytes);
    }
    const QByteArray v8Before = fileBytes(folder.v8Path());

    // A second start fails the same way: no empty version 9 file is left to be taken for a new database.
    for (int start = 0; start < 2; ++start) {
        LogCapture log;
        QVERIFY(!folder.convert());
        const QStringList criticals = log.texts(QtCriticalMsg);
        QCOMPARE(criticals.size(), 1);
        // The quotation mark after the colon comes from QDebug, which puts quotes around a
        // QString.
        QVERIFY2(criticals.first().startsWith(QLatin1String("Database conversion failed: \"")), qPrintable(criticals.first()));
        QVERIFY2(criticals.first().contains(errorText), qPrintable(criticals.first()));
        const QStringList debugLines = log.texts(QtDebugMsg);
        // The last debug line announces the failing table and no "Done" line follows, so the log
        // shows where the run stopped.
        QCOMPARE(debugLines.last(), QStringLiteral("    Converting %1 table...").arg(failingTable));
        // Exactly one line is not a debug line, the critical one, so a failure is not reported
        // twice.
        QCOMPARE(log.lines().size(), debugLines.size() + 1);
        QCOMPARE(fileBytes(folder.v8Path()), v8Before);
        // The new file, its temporary form and the lock file must all be gone, with the old file
        // left as it was.
        QCOMPARE(folder.files(), QStringList{V8ToV9DatabaseConvertor::v8DatabaseFileName()});
    }
}

void tst_V8ToV9DatabaseConvertor::lockHeldByAnotherHolder()
{
    Folder folder;
    folder.writeV8([](V8Database& v8) { fillUserAndRoom(v8); });
    // The name has to be the one the convertor uses for its lock, the new file's path plus
    // ".lock". QLockFile also refuses a second holder within the same process, so no other program
    // is needed.
    QLockFile otherHolder(folder.v9Path() + QStringLiteral(".lock"));
    QVERIFY(otherHolder.tryLock(0));

    {
        LogCapture log;
        QVERIFY(!folder.convert());
        QCOMPARE(log.texts(QtCriticalMsg),
                 QStringList{"Database conversion failed: \"Database is locked by another process.\""});
    }
    // Checked while the lock is still held: the refused run must not have created the new file.
    QVERIFY(!QFile::exists(folder.v9Path()));

    otherHolder.unlock();
    // The same folder converts once the lock is free, so the refusal left nothing that blocks a
    // later start.
    QVERIFY(folder.convert());
    QCOMPARE(storage_test::OtherConnection(folder.v9Path()).count(QStringLiteral("USER")), 1);
}

void tst_V8ToV9DatabaseConvertor::leftoversOfAKilledRun()
{
    Folder folder;
    folder.writeV8([](V8Database& v8) { fillUserAndRoom(v8); });
    // A killed run leaves its lock file (naming a process that is gone) and a half-written file.
    const QString temporaryPath = folder.v9Path() + V8ToV9DatabaseConvertor::temporaryFileSuffix();
    // QLockFile writes the process id on the first line and treats the lock as stale when no such
    // process runs. The other two files hold junk, so the conversion fails if it builds on them
    // instead of starting afresh.
    for (const auto& [path, content] : {std::pair{folder.v9Path() + QStringLiteral(".lock"), QByteArray("2147483646\nkorvel_server\n\n")},
                                        std::pair{temporaryPath, QByteArray(512, 'x')},
                                        std::pair{temporaryPath + QStringLiteral("-journal"), QByteArray(512, 'y')}}) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

    QVERIFY(folder.convert());
    // All three leftovers have to be gone, including the journal, which SQLite could otherwise
    // apply to a new file of the same name.
    QCOMPARE(folder.files(), QStringList({V8ToV9DatabaseConvertor::v8DatabaseFileName(),
                                          V8ToV9DatabaseConvertor::v9DatabaseFileName()}));
    QCOMPARE(storage_test::OtherConnection(folder.v9Path()).count(QStringLiteral("ROOM")), 1);
}

void tst_V8ToV9DatabaseConvertor::oldFileIsOwnerOnlyAfterConversion()
{
    // The old file stays beside the new one, and its password hashes are plain SHA-1 values.
    Folder folder;
    folder.writeV8([](V8Database& v8) { fillUserAndRoom(v8); });
    // Sets mode 0644, which lets the group and others read the file.
    QVERIFY(QFile::setPermissions(folder.v8Path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup
                                                       | QFile::ReadOther));
    // The change of mode is announced by a warning, which would fail the test if it were not
    // expected here. The path is made absolute because the message shows it in that form.
    QTest::ignoreMessage(QtWarningMsg,
                         qPrintable(QStringLiteral("Mode 0644 of \"%1\" let other users in; changed to 0600")
                                        .arg(QDir(folder.dir.path()).absoluteFilePath(
                                            V8ToV9DatabaseConvertor::v8DatabaseFileName()))));
    QVERIFY(folder.convert());
    // On Unix, Qt reports the rights of the current user next to those of the owner. These bits
    // are masked out, and what is left must be read and write for the owner and nothing else.
    QCOMPARE(QFile(folder.v8Path()).permissions() & ~(QFile::ReadUser | QFile::WriteUser),
             QFile::ReadOwner | QFile::WriteOwner);
}

KORVEL_TEST_CLASS(tst_V8ToV9DatabaseConvertor)
#include "tst_v8tov9databaseconvertor.moc"
