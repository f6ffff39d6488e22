#include "V8Database.h"

#include <qtaux_core/prime/ByteArrayUtil.h>

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

namespace storage_test
{
namespace
{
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

QByteArray int64Pairs(const QList<std::pair<qint64, qint64>>& pairs)
{
    QByteArray bytes;
    for (const auto& [first, second] : pairs) {
        ByteArrayUtil::appendInt64(bytes, first);
        ByteArrayUtil::appendInt64(bytes, second);
    }
    return bytes;
}
}

V8Database::V8Database(const QString& path) : m_connectionName(QStringLiteral("v8-") + QUuid::createUuid().toString())
{
    QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connectionName);
    database.setDatabaseName(path);
    if (!database.open())
        qFatal("Cannot open %s: %s", qPrintable(path), qPrintable(database.lastError().text()));
    for (const V8Table& table : V8Tables)
        exec(QStringLiteral("CREATE TABLE %1 (%2)").arg(QLatin1String(table.name), QLatin1String(table.columns)));
}

V8Database::~V8Database()
{
    m_inserts.clear();
    QSqlDatabase::database(m_connectionName, false).close();
    QSqlDatabase::removeDatabase(m_connectionName);
}

void V8Database::insert(const QString& table, const QVariantList& values)
{
    std::unique_ptr<QSqlQuery>& query = m_inserts[table];
    if (!query) {
        QStringList placeholders;
        for (qsizetype i = 0; i < values.size(); ++i)
            placeholders.append(QStringLiteral("?"));
        query = std::make_unique<QSqlQuery>(QSqlDatabase::database(m_connectionName, false));
        if (!query->prepare(QStringLiteral("INSERT INTO %1 VALUES (%2)").arg(table, placeholders.join(QStringLiteral(", ")))))
            qFatal("Cannot prepare insert into %s: %s", qPrintable(table), qPrintable(query->lastError().text()));
    }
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
    ArgList list;
    for (const ArgList& field : fields)
        list.append(field.toByteArray());
    return list.toByteArray();
}

void V8Database::generate(const QString& path, int messageCount)
{
    constexpr int UserCount = 1000;
    constexpr int RoomCount = 100;
    constexpr int MembersPerRoom = 20;
    constexpr qint64 BaseUtcMillis = 1600000000000;
    V8Database database(path);
    database.begin();
    database.insert(QStringLiteral("ID_COUNTER"), {1, UserCount + 1});
    for (int userId = 1; userId <= UserCount; ++userId) {
        const QString name = QStringLiteral("user%1").arg(userId);
        const QByteArray fields = profileFields({
            profileField(qint16(2), QStringLiteral("First%1").arg(userId)),
            profileField(qint16(4), QStringLiteral("Last%1").arg(userId)),
            profileField(qint16(11), QStringList{name + QStringLiteral("@example.com")}),
        });
        database.insert(QStringLiteral("USER"), {userId, name, QString(40, QLatin1Char('a')), 0, userId == 1 ? 1 : 0,
                                                 fields, BaseUtcMillis + userId});
    }
    for (int roomId = 1; roomId <= RoomCount; ++roomId) {
        database.insert(QStringLiteral("ROOM"), {roomId, roomId % 2, QStringLiteral("room%1").arg(roomId), BaseUtcMillis});
        for (int member = 0; member < MembersPerRoom; ++member)
            database.insert(QStringLiteral("USER_TO_ROOM_RELATION"),
                            {(roomId * MembersPerRoom + member) % UserCount + 1, roomId, member == 0 ? 1 : 0});
    }
    int attachmentId = 0;
    for (int messageId = 1; messageId <= messageCount; ++messageId) {
        const int roomId = messageId % RoomCount + 1;
        const int userId = (roomId * MembersPerRoom + messageId % MembersPerRoom) % UserCount + 1;
        const qint64 created = BaseUtcMillis + messageId * 1000;
        ArgList metadata;
        if (messageId % 10 == 0) {
            metadata.append(qint8(1));
            metadata.append(qint16(256));
            metadata.append(qint8(3));
            metadata.append(qint8(2));
            metadata.append(qint8(5));
            metadata.append(qint64(userId));
        }
        if (messageId % 5 == 0) {
            ArgList properties;
            properties.append(qint16(1));
            QByteArray lastEdited;
            ByteArrayUtil::appendInt64(lastEdited, created + 100);
            properties.append(lastEdited);
            properties.append(qint16(2));
            properties.append(int64Pairs({{userId, BaseUtcMillis + messageId}, {userId % UserCount + 1, BaseUtcMillis}}));
            metadata.append(qint8(6));
            metadata.append(properties.toByteArray());
        }
        database.insert(QStringLiteral("TEXT_MESSAGE"),
                        {messageId, userId, roomId, messageId % 7 == 0 ? messageId - 1 : 0, 1 + messageId % 5,
                         QStringLiteral("Message %1 with some ordinary text in it").arg(messageId).toUtf8(), 3,
                         metadata.toByteArray(), created, created + 500});
        if (messageId % 100 == 0) {
            ++attachmentId;
            database.insert(QStringLiteral("ATTACHMENT"),
                            {attachmentId, messageId, roomId, 1, QStringLiteral("file%1.pdf").arg(attachmentId),
                             12345, QByteArray(20, '\x02'), QVariant(), attachmentId % 2, created});
        }
    }
    database.commit();
}
}
