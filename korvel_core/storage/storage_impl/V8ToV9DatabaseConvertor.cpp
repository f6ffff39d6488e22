/*
 * Turns a version 8 database file into a version 9 one beside it. tryToConvertIfNotExists() takes
 * the lock and has convert() fill a temporary file; the Tables array drives both the creation of
 * the tables and the row-by-row copy, in which each table's binder maps a selected row onto the
 * insert's parameters. The file gets the version 9 name only after its COMMIT, so a half-filled
 * file never carries that name. SQL failures are thrown as QSqlError up to
 * tryToConvertIfNotExists(), while unreadable serialized profile or message data is warned about
 * and skipped.
 */
#include <storage_impl/V8ToV9DatabaseConvertor.h>

#include <storage_impl/impl/AttachmentDaoImpl.h>
#include <storage_impl/impl/AttachmentDownloadTaskDaoImpl.h>
#include <storage_impl/impl/AttachmentUploadTaskDaoImpl.h>
#include <storage_impl/impl/EntityIdCounterDaoImpl.h>
#include <storage_impl/impl/LocalDataItemDaoImpl.h>
#include <storage_impl/impl/RoomDaoImpl.h>
#include <storage_impl/impl/ServerPropertyDaoImpl.h>
#include <storage_impl/impl/TextMessageDaoImpl.h>
#include <storage_impl/impl/UserDaoImpl.h>
#include <storage_impl/impl/UserPictureDaoImpl.h>
#include <storage_impl/impl/UserToRoomRelationDaoImpl.h>

#include <persistent_data_entities/AttachmentProperties.h>
#include <persistent_data_entities/TextMarkupType.h>
#include <persistent_data_entities/TextMessageProperties.h>
#include <persistent_data_entities/UserPictureProperties.h>
#include <persistent_data_entities/UserPropertyKey.h>
#include <persistent_data_entities/UserToRoomRelationProperties.h>
#include <qtaux_core/serialization/ArgList.h>
#include <qtaux_core/misc/PrivateFiles.h>
#include <qtaux_core/serialization/ByteArrayReader.h>

#include <QDebug>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSqlError>
#include <QSqlQuery>

#include <limits>

namespace
{
constexpr QFile::Permissions OwnerOnly = QFile::ReadOwner | QFile::WriteOwner;

// The progress lines of one table: the start line at construction, the end line with the elapsed
// time at `end`. A table whose conversion throws gets no end line.
class LogTableCvt
{
public:
    explicit LogTableCvt(const QString& tableName) : m_tableName(tableName)
    {
        qDebug().noquote() << QStringLiteral("    Converting ") + m_tableName + QStringLiteral(" table...");
        m_timer.start();
    }

    void end()
    {
        qDebug().noquote() << QStringLiteral("    Done converting ") + m_tableName + QStringLiteral(" table.") +
                                  QStringLiteral(" (") + QString::number(m_timer.elapsed()) + QStringLiteral(" ms)");
    }

private:
    QString m_tableName;
    QElapsedTimer m_timer;
};

// Qt's SQL classes report failures through lastError() instead of throwing. This turns them into
// the QSqlError that tryToConvertIfNotExists() catches, after exec(), prepare() and next() alike.
void throwOnError(const QSqlQuery& query)
{
    if (query.lastError().isValid())
        throw query.lastError();
}

// The query is local, so its statement is finished with before the next one runs on the same
// connection.
void exec(const QSqlDatabase& database, const QString& statement)
{
    QSqlQuery query(database);
    query.exec(statement);
    throwOnError(query);
}

// A NULL reads as 0, so a missing role, state or thumbnail value comes out as no bit set.
qint64 integerAt(const QSqlQuery& row, int column)
{
    return row.value(column).toLongLong();
}

// Numbers outside int stay outside every enumeration instead of wrapping onto one of its values.
int enumerationNumberAt(const QSqlQuery& row, int column)
{
    // For example 4294967297 (2^32 + 1) becomes 2147483647, where a plain cast would give 1.
    return int(qBound(qint64(std::numeric_limits<int>::min()), integerAt(row, column),
                      qint64(std::numeric_limits<int>::max())));
}

// Serves blob and text columns alike: text comes out as its UTF-8 bytes, which bindTextMessage()
// relies on when it decodes CONTENT.
QByteArray bytesAt(const QSqlQuery& row, int column)
{
    return row.value(column).toByteArray();
}

// Binds the version 9 values of the current version 8 row by position.
using RowBinder = void (*)(const QSqlQuery& row, QSqlQuery* insert);

// Tables whose every column is copied with its storage class.
template <int ColumnCount>
void bindCopied(const QSqlQuery& row, QSqlQuery* insert)
{
    // Column n of the select goes to the n-th placeholder of the insert, so both statements must
    // list the same columns in the same order, ColumnCount of them.
    for (int column = 0; column < ColumnCount; ++column)
        insert->bindValue(column, row.value(column));
}

void bindRoom(const QSqlQuery& row, QSqlQuery* insert)
{
    insert->bindValue(0, row.value(0));
    insert->bindValue(1, row.value(1));
    insert->bindValue(2, row.value(2));
    insert->bindValue(3, QByteArray());
    // The version 8 row has a last modification time but no creation time, so column 3 fills both.
    insert->bindValue(4, row.value(3));
    insert->bindValue(5, row.value(3));
}

void bindUser(const QSqlQuery& row, QSqlQuery* insert)
{
    constexpr qint64 AdminRoleBit = 1;
    insert->bindValue(0, row.value(0));
    insert->bindValue(1, row.value(1));
    insert->bindValue(2, row.value(2)); // a 40-hex SHA-1 is upgraded at the user's next login
    insert->bindValue(3, row.value(3));
    // The role bits shrink to one flag: roles 5 (binary 101) give 1, roles 6 (binary 110) give 0.
    // The other bits are not carried over.
    insert->bindValue(4, (integerAt(row, 4) & AdminRoleBit) ? 1 : 0);
    // Profile bytes that cannot be parsed give default properties and a warning; they do not stop
    // the conversion.
    insert->bindValue(5, V8ToV9DatabaseConvertor::userPropsFromSerializedProfileFields(bytesAt(row, 5)).toByteArray());
    // As for rooms, the last modification time also serves as the creation time.
    insert->bindValue(6, row.value(6));
    insert->bindValue(7, row.value(6));
}

void bindUserToRoomRelation(const QSqlQuery& row, QSqlQuery* insert)
{
    // One bit per flag: state 5 (binary 0101) makes the user a moderator and the room pinned, with
    // the other two flags false. Bits above 0x8 are dropped.
    const qint64 state = integerAt(row, 2);
    UserToRoomRelationProperties properties;
    properties.setIsModerator(state & 0x1);
    properties.setIsArchived(state & 0x2);
    properties.setIsPinned(state & 0x4);
    properties.setIsNotificationsMuted(state & 0x8);
    insert->bindValue(0, row.value(0));
    insert->bindValue(1, row.value(1));
    insert->bindValue(2, properties.toByteArray());
}

void bindUserPicture(const QSqlQuery& row, QSqlQuery* insert)
{
    insert->bindValue(0, row.value(0));
    insert->bindValue(1, row.value(1));
    // Default properties, since the version 8 row has nothing to fill them with. The picture's one
    // timestamp again serves for both times.
    insert->bindValue(2, UserPictureProperties().toByteArray());
    insert->bindValue(3, row.value(2));
    insert->bindValue(4, row.value(2));
}

// HTML, Markdown and code keep their number, which version 8 and TextMarkupType share. Every other
// number, negative or unknown ones included, becomes plain text, so no unknown markup type gets
// into the new table.
int textMarkupTypeFromContentType(qint64 contentType)
{
    switch (contentType) {
    case TextMarkupType::TextHtml:
    case TextMarkupType::TextMarkdown:
    case TextMarkupType::TextCode:
        return int(contentType);
    default:
        return TextMarkupType::TextPlain;
    }
}

void bindTextMessage(const QSqlQuery& row, QSqlQuery* insert)
{
    // Both start from defaults because the metadata parser changes only what it manages to read: a
    // message with unreadable metadata ends up as a regular one that has just its priority.
    TextMessageType type = TextMessageType::Regular;
    TextMessageProperties properties;
    properties.setPriority(TextMessagePriority::fromInt(enumerationNumberAt(row, 6)));
    V8ToV9DatabaseConvertor::processSerializedTextMessageMetadata(bytesAt(row, 7), &type, &properties);
    // Positions match up to 3 and then part ways: CONTENT_TYPE (column 4) goes to parameter 5 and
    // CONTENT (5) to 6, while PRIORITY (6) and METADATA (7) are folded into the properties at 7.
    // Parameter 4, the message type, comes out of the metadata.
    insert->bindValue(0, row.value(0));
    insert->bindValue(1, row.value(1));
    insert->bindValue(2, row.value(2));
    insert->bindValue(3, row.value(3));
    insert->bindValue(4, int(type.intValue()));
    insert->bindValue(5, textMarkupTypeFromContentType(integerAt(row, 4)));
    // Stored as text from here on. Bytes that are not valid UTF-8 become replacement characters
    // instead of failing the row.
    insert->bindValue(6, QString::fromUtf8(bytesAt(row, 5)));
    insert->bindValue(7, properties.toByteArray());
    insert->bindValue(8, row.value(8));
    insert->bindValue(9, row.value(9));
}

void bindAttachment(const QSqlQuery& row, QSqlQuery* insert)
{
    AttachmentProperties properties;
    // The flag moves from its own column into the properties; any number but 0 counts as true.
    properties.setHasThumbnail(integerAt(row, 8) != 0);
    for (int column = 0; column < 7; ++column)
        insert->bindValue(column, row.value(column));
    // FILE_METADATA (column 7) has no successor.
    insert->bindValue(7, properties.toByteArray());
    // Column 9, the last modification time, stands in for the creation time as well.
    insert->bindValue(8, row.value(9));
    insert->bindValue(9, row.value(9));
}

// What it takes to convert one table. The three last members depend on each other by position:
// bindRow reads the select's columns and binds the insert's placeholders by index, so a column
// added, removed or moved in one statement has to be followed in the binder.
struct TableConversion
{
    const char* tableName;
    const char* createStatement;
    const char* selectStatement; // of the version 8 table
    const char* insertStatement;
    // A plain function pointer, so that the named binders and the bindCopied instances both fit
    // into the constexpr array.
    RowBinder bindRow;
};

// Parents before the tables whose foreign keys point to them; the tables are created by the DAOs' own
// statements, without the indexes, the triggers and the session snapshot table, which the storage adds.
constexpr TableConversion Tables[] = {
    {"ID_COUNTER", storage_impl::EntityIdCounterDaoImpl::CreateTableStatement,
     "SELECT ENTITY_TYPE, NEXT_ENTITY_ID FROM ID_COUNTER",
     "INSERT INTO ID_COUNTER (ENTITY_TYPE, NEXT_ENTITY_ID) VALUES (?, ?)", bindCopied<2>},
    {"ROOM",
     storage_impl::RoomDaoImpl::CreateTableStatement,
     "SELECT ROOM_ID, ROOM_TYPE, ROOM_NAME, LAST_MODIFIED_UTC_MILLIS FROM ROOM",
     "INSERT INTO ROOM (ROOM_ID, ROOM_TYPE, ROOM_NAME, PROPERTIES, CREATED_UTC_MILLIS, LAST_MODIFIED_UTC_MILLIS) "
     "VALUES (?, ?, ?, ?, ?, ?)",
     bindRoom},
    {"USER",
     storage_impl::UserDaoImpl::CreateTableStatement,
     "SELECT USER_ID, USER_NAME, PASSWORD_HASH, ACCOUNT_STATUS, USER_ROLES, PROFILE_FIELDS, LAST_MODIFIED_UTC_MILLIS "
     "FROM USER",
     "INSERT INTO USER (USER_ID, USER_NAME, PASSWORD_HASH, ACCOUNT_STATUS, IS_ADMIN, PROPERTIES, CREATED_UTC_MILLIS, "
     "LAST_MODIFIED_UTC_MILLIS) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
     bindUser},
    {"USER_TO_ROOM_RELATION",
     storage_impl::UserToRoomRelationDaoImpl::CreateTableStatement,
     "SELECT USER_ID, ROOM_ID, STATE FROM USER_TO_ROOM_RELATION",
     "INSERT INTO USER_TO_ROOM_RELATION (USER_ID, ROOM_ID, PROPERTIES) VALUES (?, ?, ?)", bindUserToRoomRelation},
    {"USER_PICTURE",
     storage_impl::UserPictureDaoImpl::CreateTableStatement,
     "SELECT USER_ID, USER_PICTURE_DATA, LAST_MODIFIED_UTC_MILLIS FROM USER_PICTURE",
     "INSERT INTO USER_PICTURE (USER_ID, IMAGE_DATA, PROPERTIES, CREATED_UTC_MILLIS, LAST_MODIFIED_UTC_MILLIS) "
     "VALUES (?, ?, ?, ?, ?)",
     bindUserPicture},
    {"TEXT_MESSAGE",
     storage_impl::TextMessageDaoImpl::CreateTableStatement,
     "SELECT TEXT_MESSAGE_ID, USER_ID, ROOM_ID, PARENT_TEXT_MESSAGE_ID, CONTENT_TYPE, CONTENT, PRIORITY, METADATA, "
     "CREATED_UTC_MILLIS, LAST_MODIFIED_UTC_MILLIS FROM TEXT_MESSAGE",
     "INSERT INTO TEXT_MESSAGE (TEXT_MESSAGE_ID, USER_ID, ROOM_ID, PARENT_TEXT_MESSAGE_ID, TEXT_MESSAGE_TYPE, "
     "TEXT_MARKUP_TYPE, TEXT_MESSAGE_TEXT, PROPERTIES, CREATED_UTC_MILLIS, LAST_MODIFIED_UTC_MILLIS) "
     "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
     bindTextMessage},
    {"ATTACHMENT",
     storage_impl::AttachmentDaoImpl::CreateTableStatement,
     "SELECT ATTACHMENT_ID, TEXT_MESSAGE_ID, ROOM_ID, ATTACHMENT_STATE, FILE_NAME, FILE_SIZE, FILE_CHECKSUM, "
     "FILE_METADATA, HAS_THUMBNAIL, LAST_MODIFIED_UTC_MILLIS FROM ATTACHMENT",
     "INSERT INTO ATTACHMENT (ATTACHMENT_ID, TEXT_MESSAGE_ID, ROOM_ID, ATTACHMENT_STATE, FILE_NAME, FILE_SIZE, "
     "FILE_CHECKSUM, PROPERTIES, CREATED_UTC_MILLIS, LAST_MODIFIED_UTC_MILLIS) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
     bindAttachment},
    {"ATTACHMENT_DOWNLOAD_TASK",
     storage_impl::AttachmentDownloadTaskDaoImpl::CreateTableStatement,
     "SELECT ATTACHMENT_ID, FILE_PATH_NAME, STATE FROM ATTACHMENT_DOWNLOAD_TASK",
     "INSERT INTO ATTACHMENT_DOWNLOAD_TASK (ATTACHMENT_ID, FILE_PATH_NAME, STATE) VALUES (?, ?, ?)", bindCopied<3>},
    {"ATTACHMENT_UPLOAD_TASK",
     storage_impl::AttachmentUploadTaskDaoImpl::CreateTableStatement,
     "SELECT ATTACHMENT_ID, FILE_PATH_NAME, STATE FROM ATTACHMENT_UPLOAD_TASK",
     "INSERT INTO ATTACHMENT_UPLOAD_TASK (ATTACHMENT_ID, FILE_PATH_NAME, STATE) VALUES (?, ?, ?)", bindCopied<3>},
    {"LOCAL_DATA_ITEM",
     storage_impl::LocalDataItemDaoImpl::CreateTableStatement,
     "SELECT LOCAL_DATA_ITEM_ID, DATA_TYPE, DATA FROM LOCAL_DATA_ITEM",
     "INSERT INTO LOCAL_DATA_ITEM (LOCAL_DATA_ITEM_ID, DATA_TYPE, DATA) VALUES (?, ?, ?)", bindCopied<3>},
    {"SERVER_PROPERTY", storage_impl::ServerPropertyDaoImpl::CreateTableStatement,
     "SELECT TYPE, DATA FROM SERVER_PROPERTY", "INSERT INTO SERVER_PROPERTY (TYPE, DATA) VALUES (?, ?)", bindCopied<2>},
};

// Streams one table from the old connection into the new one, a row at a time, inside the
// transaction that convert() has opened. The first failure throws and ends the whole conversion.
void convertTable(const TableConversion& table, const QSqlDatabase& v8Database, const QSqlDatabase& v9Database)
{
    LogTableCvt log(QString::fromLatin1(table.tableName));
    QSqlQuery select(v8Database);
    // Set before exec(), so that Qt does not cache the rows already passed; otherwise a large
    // message table would pile up in memory.
    select.setForwardOnly(true);
    select.exec(QString::fromLatin1(table.selectStatement));
    throwOnError(select);
    QSqlQuery insert(v9Database);
    // Prepared once and run again for each row. Bound values stay in the query between runs, so a
    // binder must set every position, or a row would inherit a value from the one before it.
    insert.prepare(QString::fromLatin1(table.insertStatement));
    throwOnError(insert);
    // next() returns false both at the end and on an error, hence the check after each call.
    // Without it a row that cannot be read would look like the end of the table, and a shortened
    // copy would be committed.
    bool hasRow = select.next();
    throwOnError(select);
    while (hasRow) {
        table.bindRow(select, &insert);
        insert.exec();
        throwOnError(insert);
        hasRow = select.next();
        throwOnError(select);
    }
    log.end();
}

QSqlDatabase openDatabase(const QString& path)
{
    // The path doubles as the connection name, which closeDatabases() reads back from the handle
    // to remove the connection.
    QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), path);
    database.setDatabaseName(path);
    if (!database.open())
        throw database.lastError();
    return database;
}

// The file and what SQLite may have left beside it.
void removeDatabaseFile(const QString& path)
{
    // Removing a file that does not exist just returns false, so this can run before the first
    // attempt too. The journal has to go with its file: SQLite could take a leftover one for the
    // journal of a new database of the same name and play it back.
    QFile::remove(path);
    QFile::remove(path + QStringLiteral("-journal"));
}

// The Julian days QDate can hold.
constexpr qint64 EarliestJulianDay = -784350574879;
constexpr qint64 LatestJulianDay = 784354017364;

QDate dateFromJulianDay(qint64 julianDay)
{
    // -1 is the caller's mark for a profile without a date of birth. It lies inside QDate's range,
    // so it needs its own test. Day 2440588, for example, passes all three tests and gives 1
    // January 1970.
    if (julianDay == -1 || julianDay < EarliestJulianDay || julianDay > LatestJulianDay)
        return QDate();
    return QDate::fromJulianDay(julianDay);
}

// Reads the element at `index` as `T` and hands it to `apply`; false when it is not a `T`.
template <typename T, typename Apply>
bool readAt(const ArgList& list, qint64 index, Apply apply)
{
    // Uninitialised until read() succeeds, so `apply` must not run on failure; the caller's target
    // then keeps what it had.
    T value;
    if (!list.read(index, &value))
        return false;
    apply(value);
    return true;
}

// A profile field's value is its element 1.
template <typename T, typename Apply>
bool readFieldValue(const ArgList& field, Apply apply)
{
    // Element 0 is the field's type number, which userPropsFromSerializedProfileFields() has
    // checked before it gets here.
    return readAt<T>(field, 1, apply);
}

template <typename T>
bool readFieldValueInto(const ArgList& field, UserProperties* properties, void (UserProperties::*setter)(const T&))
{
    // For fields whose value goes unchanged into one setter. The date of birth and the email
    // addresses need more than that and use readFieldValue() with their own lambda.
    return readFieldValue<T>(field, [&](const T& value) { (properties->*setter)(value); });
}

// The version 8 message metadata keys.
enum MetadataKey : qint8 {
    // The parser accepts the range from MessageKind to MetadataProperties, so the keys must stay
    // without gaps, with these two as the smallest and the largest.
    MessageKind = 1,
    MeetingTime = 2,
    IssueStatusKey = 3,
    IssueTypeKey = 4,
    Assignee = 5,
    MetadataProperties = 6,
};

// The version 8 keys of the metadata properties.
enum MetadataPropertyKey : qint16 {
    LastEdited = 1,
    ReadTimestamps = 2,
    // A known key whose value is dropped without a warning. It is also the upper bound of the
    // accepted keys.
    Unused = 3,
};
}

V8ToV9DatabaseConvertor::~V8ToV9DatabaseConvertor()
{
    // Normally finds nothing left to do, because tryToConvertIfNotExists() closes both connections
    // itself; closing twice does no harm.
    closeDatabases();
}

// True means the caller may go on: there is no folder or no version 8 file, the version 9 file is
// already there, or the conversion succeeded. False means that the lock was not obtained or the
// conversion failed, and the reason has been logged.
bool V8ToV9DatabaseConvertor::tryToConvertIfNotExists(const QString& storageDirectory)
{
    if (!QFileInfo(storageDirectory).isDir())
        return true;
    const QDir directory(storageDirectory);
    const QString v8Path = directory.absoluteFilePath(v8DatabaseFileName());
    if (!QFileInfo::exists(v8Path))
        return true;
    const QString v9Path = directory.absoluteFilePath(v9DatabaseFileName());
    if (QFileInfo::exists(v9Path))
        return true;

    // The lock file the server takes right after this call; a lock left by a dead process is taken over.
    QLockFile lock(v9Path + QStringLiteral(".lock"));
    // Zero turns off expiry by age, so a long conversion cannot lose its lock to another process
    // merely by taking its time.
    lock.setStaleLockTime(0);
    // Does not wait: if another process holds the lock, this call fails at once. The lock object
    // is local, so the lock is released on return and the server can then take it.
    if (!lock.tryLock(0)) {
        qCritical() << "Database conversion failed:"
                    << (lock.error() == QLockFile::LockFailedError
                            ? QStringLiteral("Database is locked by another process.")
                            : QStringLiteral("Cannot create the lock file ") + lock.fileName());
        return false;
    }
    PrivateFiles::tighten(lock.fileName());
    if (QFileInfo::exists(v9Path))
        return true; // converted by another process while this one waited for the lock

    // Beside the final file, so that the rename stays within one folder and need not copy the
    // data.
    const QString temporaryPath = v9Path + temporaryFileSuffix();
    // An interrupted run may have left its file here, and the CREATE statements would fail on
    // tables that already exist.
    removeDatabaseFile(temporaryPath);
    qDebug() << "Start converting database from v8 to v9...";
    QElapsedTimer timer;
    timer.start();
    bool isConverted = false;
    try {
        convert(v8Path, temporaryPath);
        isConverted = true;
    } catch (const QSqlError& error) {
        qCritical() << "Database conversion failed:" << error.text();
    } catch (...) {
        qCritical() << "Database conversion failed:" << "unspecified error";
    }
    // Runs after success and failure alike, and before the file is renamed or removed, so that
    // neither happens under an open connection.
    closeDatabases();
    // Never replaces a file: under the lock nothing else creates the version 9 file.
    if (isConverted && !QFile::rename(temporaryPath, v9Path)) {
        qCritical() << "Database conversion failed:"
                    << QStringLiteral("Cannot rename %1 to %2").arg(temporaryPath, v9Path);
        isConverted = false;
    }
    // A failed rename ends here as well. Only selects run on the version 8 file, so its rows are
    // still there and the next call starts again from the beginning.
    if (!isConverted) {
        removeDatabaseFile(temporaryPath);
        return false;
    }
    // The old file stays beside the new one and holds password-equivalent SHA-1 values.
    PrivateFiles::tighten(v8Path);
    qDebug("Done converting database. (%lld ms)", timer.elapsed());
    return true;
}

// Fills the temporary file in a single transaction, so it holds either every table or nothing, and
// the disk is not synced for every row. Anything thrown leaves the transaction open for
// closeDatabases() to discard.
void V8ToV9DatabaseConvertor::convert(const QString& v8Path, const QString& temporaryPath)
{
    // Opened first: if the old file cannot be opened, no temporary file gets created.
    m_v8Database = openDatabase(v8Path);
    // SQLite would create the file with the process umask; it holds secrets, so it is owner-only.
    QFile(temporaryPath).open(QIODevice::WriteOnly | QIODevice::NewOnly, OwnerOnly);
    m_v9Database = openDatabase(temporaryPath);
    // Has to come before BEGIN, since SQLite ignores it inside a transaction. From here on a row
    // whose declared parent is missing fails its insert, and the conversion with it.
    exec(m_v9Database, QStringLiteral("PRAGMA foreign_keys = ON"));
    exec(m_v9Database, QStringLiteral("BEGIN TRANSACTION"));
    createTables();
    convertTables();
    exec(m_v9Database, QStringLiteral("COMMIT"));
}

void V8ToV9DatabaseConvertor::createTables()
{
    qDebug() << "  Creating tables...";
    QElapsedTimer timer;
    timer.start();
    for (const TableConversion& table : Tables)
        exec(m_v9Database, QString::fromLatin1(table.createStatement));
    qDebug("  Done creating tables. (%lld ms)", timer.elapsed());
}

// Walks the same array as createTables(), so an entry added to Tables is both created and filled.
// The array's order is what puts the parent rows in place first.
void V8ToV9DatabaseConvertor::convertTables()
{
    qDebug() << "  Converting tables...";
    QElapsedTimer timer;
    timer.start();
    for (const TableConversion& table : Tables)
        convertTable(table, m_v8Database, m_v9Database);
    qDebug("  Done converting tables. (%lld ms)", timer.elapsed());
}

void V8ToV9DatabaseConvertor::closeDatabases()
{
    // Closing the version 9 connection inside its transaction discards the transaction.
    for (QSqlDatabase* database : {&m_v8Database, &m_v9Database}) {
        // Taken while the handle still refers to the connection. The handle is then replaced by a
        // default one, because Qt expects no handle to be in use when a connection is removed.
        const QString connectionName = database->connectionName();
        database->close();
        *database = QSqlDatabase();
        // The name is empty for a handle that was never opened or is already closed, which makes
        // repeated calls harmless.
        if (!connectionName.isEmpty())
            QSqlDatabase::removeDatabase(connectionName);
    }
}

// The old profile is a list of byte arrays, each of them a serialized list of its own: type number
// at 0, value at 1. A bad field is logged and skipped and the others are kept, so one damaged
// field does not cost the user the whole profile.
UserProperties V8ToV9DatabaseConvertor::userPropsFromSerializedProfileFields(const QByteArray& serializedProfileFields)
{
    ArgList fields;
    if (!ArgList::fromByteArray(serializedProfileFields, &fields)) {
        qWarning() << "Invalid serialized profile fields data";
        return UserProperties();
    }
    UserProperties properties;
    // The date and the email address are collected here and set after the loop, so both setters
    // run even when the profile has no such field. If a field occurs twice, the later one counts.
    qint64 julianDay = -1;
    QString emailAddress;
    for (qint64 i = 0; i < fields.count(); ++i) {
        QByteArray fieldBytes;
        if (!fields.read(i, &fieldBytes)) {
            qWarning() << "Serialized profile field at" << i << "has incorrect type";
            continue;
        }
        ArgList field;
        if (!ArgList::fromByteArray(fieldBytes, &field)) {
            qWarning() << "Failed to deserialize profile field at" << i;
            continue;
        }
        qint16 fieldType = 0;
        // The version 8 numbers are compared directly with UserPropertyKey, so renumbering that
        // enumeration would silently move old values to other properties.
        if (!field.read(0, &fieldType) || fieldType < UserPropertyKey::Title ||
            fieldType > UserPropertyKey::PostalAddresses) {
            qWarning() << "Invalid type of profile field at" << i;
            continue;
        }
        bool isRead = false;
        switch (fieldType) {
        case UserPropertyKey::Title:
            isRead = readFieldValueInto<QString>(field, &properties, &UserProperties::setTitle);
            break;
        case UserPropertyKey::FirstName:
            isRead = readFieldValueInto<QString>(field, &properties, &UserProperties::setFirstName);
            break;
        case UserPropertyKey::MiddleName:
            isRead = readFieldValueInto<QString>(field, &properties, &UserProperties::setMiddleName);
            break;
        case UserPropertyKey::LastName:
            isRead = readFieldValueInto<QString>(field, &properties, &UserProperties::setLastName);
            break;
        case UserPropertyKey::Nickname:
            isRead = readFieldValueInto<QString>(field, &properties, &UserProperties::setNickname);
            break;
        case UserPropertyKey::DateOfBirth:
            // Kept as a raw number here; dateFromJulianDay() checks its range after the loop.
            isRead = readFieldValue<qint64>(field, [&](qint64 value) { julianDay = value; });
            break;
        case UserPropertyKey::JobTitle:
            isRead = readFieldValueInto<QString>(field, &properties, &UserProperties::setJobTitle);
            break;
        case UserPropertyKey::JobDepartment:
            isRead = readFieldValueInto<QString>(field, &properties, &UserProperties::setJobDepartment);
            break;
        case UserPropertyKey::JobDescription:
            isRead = readFieldValueInto<QString>(field, &properties, &UserProperties::setJobDescription);
            break;
        case UserPropertyKey::PhoneNumbers:
            isRead = readFieldValueInto<QStringList>(field, &properties, &UserProperties::setPhoneNumbers);
            break;
        case UserPropertyKey::EmailAddresses:
            isRead = readFieldValue<QStringList>(field, [&](const QStringList& addresses) {
                // Version 9 takes one address: the first is kept and the rest are dropped. An
                // empty list counts as read, without a warning.
                emailAddress = addresses.isEmpty() ? QString() : addresses.first();
            });
            break;
        case UserPropertyKey::SocialProfileUrls:
            isRead = readFieldValueInto<QStringList>(field, &properties, &UserProperties::setSocialProfileUrls);
            break;
        case UserPropertyKey::PostalAddresses:
            isRead = readFieldValueInto<QStringList>(field, &properties, &UserProperties::setPostalAddresses);
            break;
        }
        // Reached both by a value of the wrong type and by a number inside the accepted range that
        // has no case above.
        if (!isRead)
            qWarning() << "Invalid value of profile field at" << i;
    }
    properties.setDateOfBirth(dateFromJulianDay(julianDay));
    // Always exactly one entry, an empty one when the old profile had no address.
    properties.setEmailAddress(emailAddress);
    return properties;
}

// Changes `type` and `properties` only for entries it can read, so the caller's defaults stand for
// everything else. With the elements {1, kind, 4, issue type}, the first round has i = 1 and reads
// key 1 at index 0 and its value at 1; the second has i = 3 and reads key 4 at 2 and its value at
// 3.
void V8ToV9DatabaseConvertor::processSerializedTextMessageMetadata(const QByteArray& serializedMetadata,
                                                                   TextMessageType* type,
                                                                   TextMessageProperties* properties)
{
    ArgList metadata;
    if (!ArgList::fromByteArray(serializedMetadata, &metadata)) {
        qWarning() << "Incorrect serialized message metadata data";
        return;
    }
    // Keys at even indexes, each value right after its key; with an odd count the last key's value
    // index lies one past the end.
    for (qint64 i = 1; i - 1 < metadata.count(); i += 2) {
        qint8 key = 0;
        // A bad key skips its value too: i moves on by 2 whatever happens, so the following pairs
        // stay aligned.
        if (!metadata.read(i - 1, &key) || key < MessageKind || key > MetadataProperties) {
            qWarning() << "Incorrect metadata type at" << (i - 1);
            continue;
        }
        bool isRead = false;
        switch (key) {
        case MessageKind:
            // The type named in each case has to be the one version 8 stored: qint16 for the kind,
            // qint8 for issue status and type, qint64 for the assignee. With another width the
            // read fails and the value is lost with a warning.
            isRead = readAt<qint16>(metadata, i, [&](qint16 value) { *type = TextMessageType::fromInt(value); });
            break;
        case MeetingTime:
            isRead = readAt<QByteArray>(metadata, i, [&](const QByteArray& value) {
                const DateTimeDuration duration = DateTimeDuration::fromByteArray(value);
                // A null duration leaves the property unset. The entry still counts as read, so
                // nothing is logged.
                if (!duration.isNull())
                    properties->setDateTimeDuration(duration);
            });
            break;
        case IssueStatusKey:
            isRead = readAt<qint8>(metadata, i,
                                              [&](qint8 value) { properties->setIssueStatus(IssueStatus::fromInt(value)); });
            break;
        case IssueTypeKey:
            isRead = readAt<qint8>(metadata, i,
                                              [&](qint8 value) { properties->setIssueType(IssueType::fromInt(value)); });
            break;
        case Assignee:
            // Version 8 has a single assignee and version 9 a set, so the id becomes a set of one.
            isRead = readAt<qint64>(metadata, i,
                                               [&](qint64 value) { properties->setIssueAssignees(FlatSet<qint64>{value}); });
            break;
        case MetadataProperties:
            // The value is itself a serialized list. Problems inside it are logged by the nested
            // call, and this entry counts as read regardless.
            isRead = readAt<QByteArray>(metadata, i, [&](const QByteArray& value) {
                processSerializedTextMessageMetadataProperties(value, properties);
            });
            break;
        }
        if (!isRead)
            qWarning() << "Incorrect metadata value type at" << i;
    }
}

// Parses the list nested in the metadata. It alternates keys and values in the same way, but here
// the index i is the key's, the keys are qint16 and every value is a byte array that its own case
// decodes.
void V8ToV9DatabaseConvertor::processSerializedTextMessageMetadataProperties(const QByteArray& serializedProperties,
                                                                             TextMessageProperties* properties)
{
    ArgList entries;
    if (!ArgList::fromByteArray(serializedProperties, &entries)) {
        qWarning() << "Incorrect metadata properties data";
        return;
    }
    for (qint64 i = 0; i < entries.count(); i += 2) {
        qint16 key = 0;
        if (!entries.read(i, &key) || key < LastEdited || key > Unused) {
            qWarning() << "Incorrect property key type at" << i;
            continue;
        }
        QByteArray value;
        // A value that is not a byte array drops just this pair; the loop goes on with the next
        // key.
        if (!entries.read(i + 1, &value)) {
            qWarning() << "Incorrect property data type at" << i;
            continue;
        }
        switch (key) {
        case LastEdited: {
            // Handed to the setter only after a successful read, so the 0 never gets stored as a
            // timestamp.
            qint64 lastEditedUtcMillis = 0;
            // Bytes after the first eight are ignored.
            if (ByteArrayReader(value).readInt64(&lastEditedUtcMillis))
                properties->setLastEditedUtcMillis(lastEditedUtcMillis);
            else
                qWarning() << "Failed to read last edited timestamp";
            break;
        }
        case ReadTimestamps: {
            // An empty result is not stored, which leaves the property as it was, without a
            // warning.
            const TextMessageReadTimestamps timestamps = TextMessageReadTimestamps::fromByteArray(value);
            if (!timestamps.isEmpty())
                properties->setTextMessageReadTimestamps(timestamps);
            break;
        }
        case Unused:
            break;
        }
    }
}
