// The DAOs the engine uses, run twice on real SQLite files: once as the SQL storage alone and once
// through the storage cache over it. Both runs check the same expected answers, before and after
// the file is closed and opened again, and the answers that are not spelled out here (checksums,
// full entity texts) must be the same in both runs. A read whose step fails part-way throws in both
// runs and leaves the cache holding nothing of it. The cache-only cases then show which reads
// the cache spares the database, its bound, and that no write leaves it serving stale data.

#include <test_support/TestMain.h>

#include "DaoTestSupport.h"
#include "StorageTestSupport.h"

#include <storage_cache/createStorageCache.h>
#include <storage_cache/impl/AttachmentCache.h>

#include <storage/AttachmentDao.h>
#include <storage/AttachmentDownloadTaskDao.h>
#include <storage/AttachmentUploadTaskDao.h>
#include <storage/LocalDataItemDao.h>
#include <storage/RoomDao.h>
#include <storage/ServerPropertyDao.h>
#include <storage/StorageCache.h>
#include <storage/StorageException.h>
#include <storage/TextMessageDao.h>
#include <storage/UserDao.h>
#include <storage/UserPictureDao.h>
#include <storage/UserSessionSnapshotDao.h>
#include <storage/UserToRoomRelationDao.h>
#include <storage_impl/StorageImpl.h>

#include <persistent_data_entities/Attachment.h>
#include <persistent_data_entities/DiscussionChart.h>
#include <persistent_data_entities/AttachmentDownloadTask.h>
#include <persistent_data_entities/AttachmentSet.h>
#include <persistent_data_entities/AttachmentUploadTask.h>
#include <persistent_data_entities/EntityIdRange.h>
#include <persistent_data_entities/EntityIdToLastModifiedMap.h>
#include <persistent_data_entities/IssueChart.h>
#include <persistent_data_entities/IssueFilter.h>
#include <persistent_data_entities/LocalDataItem.h>
#include <persistent_data_entities/LocalDataItemList.h>
#include <persistent_data_entities/Room.h>
#include <persistent_data_entities/RoomSet.h>
#include <persistent_data_entities/ServerProperty.h>
#include <persistent_data_entities/TextMessageSet.h>
#include <persistent_data_entities/UnreadTextMessagesSummary.h>
#include <persistent_data_entities/User.h>
#include <persistent_data_entities/UserPicture.h>
#include <persistent_data_entities/UserSessionSnapshot.h>
#include <persistent_data_entities/UserSet.h>
#include <persistent_data_entities/UserToRoomRelation.h>
#include <persistent_data_entities/UserToRoomRelationSet.h>
#include <persistent_data_entities/WebApiAccessTokens.h>

#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <sqlite3.h>

#include <algorithm>
#include <memory>

using storage_test::idsOf;
using storage_test::SqlStatementLog;
using storage_test::textMessage;

using Ids = QList<qint64>;
using IdToTime = QMap<qint64, qint64>;

namespace
{
// One database file, opened either as the SQL storage alone or as the storage cache over it.
class Backend
{
public:
    // On a copy of `databaseFile` when one is given, else on a new file.
    explicit Backend(bool cached, const QString& databaseFile = QString())
        : m_cached(cached), m_path(m_dir.filePath(QStringLiteral("korvel.db")))
    {
        // QFile::copy does not overwrite, which is no obstacle here as m_path lies in a temporary
        // directory made for this object. The copy has to be in place before open(), or the
        // storage would start on a new file.
        if (!databaseFile.isEmpty() && !QFile::copy(databaseFile, m_path))
            qFatal("Cannot copy %s", qPrintable(databaseFile));
        open();
    }

    Storage& storage() { return *m_storage; }
    const QString& path() const { return m_path; }

    // Closes the storage (the cache saves its snapshot, the batch is committed) and opens the file again.
    void reopen()
    {
        // The old storage has to be gone before the file is opened again: what it saves and
        // commits on closing is what the new one should find. DAO pointers taken earlier belong to
        // the closed storage, so the cases ask storage() for them again after this call.
        m_storage.reset();
        open();
    }

private:
    void open()
    {
        // Both branches end in the same Storage pointer, so a case runs unchanged on either. In
        // the cached run the SQL storage is reached only through the cache laid over it.
        auto* sqlStorage = new StorageImpl(m_path, nullptr);
        if (m_cached)
            m_storage.reset(createStorageCache(sqlStorage, nullptr));
        else
            m_storage.reset(sqlStorage);
    }

    bool m_cached;
    // Declared before m_path, whose initialiser asks it for the file's path; members are
    // initialised in the order of their declaration.
    QTemporaryDir m_dir;
    QString m_path;
    // Declared last and so destroyed first: the storage closes its file while the temporary
    // directory still exists.
    std::unique_ptr<Storage> m_storage;
};

// Everything but the id, name and role is derived from them, so two calls with the same arguments
// give equal users and a case can compare a whole entity. User 2 named bob gets the hash text
// hash-bob and the times 20 and 21.
User user(qint64 userId, const QString& userName, bool isAdmin = false)
{
    return User(userId, userName, QStringLiteral("hash-") + userName, UserStatus::Active, isAdmin, UserProperties(),
                10 * userId, 10 * userId + 1);
}

// Room 2 gets the times 102 and 202. As with user(), a repeated call gives an equal room to
// compare with.
Room room(qint64 roomId, const QString& roomName)
{
    return Room(roomId, RoomType::Public, roomName, RoomProperties(), 100 + roomId, 200 + roomId);
}

UserToRoomRelation membership(qint64 userId, qint64 roomId, bool isModerator = false)
{
    UserToRoomRelationProperties properties;
    properties.setIsModerator(isModerator);
    return UserToRoomRelation(userId, roomId, properties);
}

// Only the ids, the last-modified time and the file name vary. The rest is fixed, so an update in
// a case shows up in just those values, and the expected attachment can be built again by the same
// call.
Attachment attachment(qint64 attachmentId, qint64 textMessageId, qint64 roomId, qint64 lastModifiedUtcMillis,
                      const QString& fileName = QStringLiteral("file.txt"))
{
    return Attachment(attachmentId, textMessageId, roomId, AttachmentState::ReadyForDownloadFromServerToClient,
                      fileName, 1234, QByteArray(20, '\x5a'), AttachmentProperties(), 50, lastModifiedUtcMillis);
}

// The user id also fills the token's bytes, so the properties of users 1 and 2 differ in data()
// and a replaced property can be told from the one before it.
ServerProperty tokensProperty(qint64 userId)
{
    WebApiAccessTokens tokens;
    tokens.insert(WebApiAccessToken(userId, -1, QByteArray(20, char(userId))));
    return ServerProperty::fromTypeAndData(ServerPropertyType::WebApiAccessTokens, tokens.toByteArray());
}

// Keeps the set's own order, here and in the overloads below, so a comparison with an Ids list
// checks the order of the answer as well as its members.
Ids idsOf(const UserSet& users)
{
    Ids ids;
    for (const User& item : users.list())
        ids.append(item.userId());
    return ids;
}

Ids idsOf(const RoomSet& rooms)
{
    Ids ids;
    for (const Room& item : rooms.list())
        ids.append(item.roomId());
    return ids;
}

Ids idsOf(const AttachmentSet& attachments)
{
    Ids ids;
    for (const Attachment& item : attachments.list())
        ids.append(item.attachmentId());
    return ids;
}

Ids idsOf(const LocalDataItemList& items)
{
    Ids ids;
    for (const LocalDataItem& item : items)
        ids.append(item.localDataItemId());
    return ids;
}

// "userId:roomId" per relation, in the set's order.
QStringList pairsOf(const UserToRoomRelationSet& relations)
{
    // The membership of user 1 in room 2 becomes 1:2. Properties are left out, so the cases check
    // moderator and archived flags through a find.
    QStringList pairs;
    for (const UserToRoomRelation& relation : relations.list())
        pairs.append(QString::number(relation.userId()) + QLatin1Char(':') + QString::number(relation.roomId()));
    return pairs;
}

// For answers whose order the two implementations need not share: sorting first leaves only the
// membership of the list to compare. Where the order itself is under test, idsInOrderOf() is used.
template <typename Task>
Ids sortedIdsOf(const QList<Task>& tasks)
{
    Ids ids;
    for (const Task& task : tasks)
        ids.append(task.attachmentId());
    std::sort(ids.begin(), ids.end());
    return ids;
}

// Leaves the tasks in the order the DAO gave them, for tasksComeSortedByAttachmentId(), where
// sorting here would hide a wrong order.
template <typename Task>
Ids idsInOrderOf(const QList<Task>& tasks)
{
    Ids ids;
    for (const Task& task : tasks)
        ids.append(task.attachmentId());
    return ids;
}

// Reads the number of attachments held in memory out of the cache's toString(), as in
// m_hash.size()=1024. The text has to keep that form; without it the answer is -1, which no
// expected size equals. The cast to a reference throws when the DAO is not the cache, so only
// cache cases may call this.
int hashSizeOf(AttachmentDao* dao)
{
    const QString text = dynamic_cast<storage_cache_impl::AttachmentCache&>(*dao).toString();
    const QRegularExpressionMatch match = QRegularExpression(QStringLiteral("m_hash\\.size\\(\\)=(\\d+)")).match(text);
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

// Makes every read of one table fail part-way on the storage's own connection: a TEMP view of the
// table's name (SQLite looks in the temp schema first, and re-prepares the pooled statements on the
// schema change) passes the table's rows through korvel_step_gate(), which raises after the first
// `passingRows` calls. The rows the reading statements had already produced when it raised are
// counted (SQLITE_TRACE_ROW), so a case can show the failure came after the first step.
class FailingTable
{
public:
    // Has to be made on the thread and connection the storage reads with, after the storage is
    // open, since the handle is taken from the open driver. From here until the destructor, reads
    // that name the table without a schema go through the gate.
    FailingTable(const QString& connectionName, const QString& table, int passingRows)
        : m_connectionName(connectionName), m_table(table), m_passingRows(passingRows)
    {
        // The false keeps Qt from opening a closed connection on the side; this must be the one
        // the storage already holds.
        const QVariant handle = QSqlDatabase::database(connectionName, false).driver()->handle();
        // The variant's bytes are read as a raw pointer, so its type name is checked first.
        // Another driver, or a closed connection, leaves m_handle null and ends the run below.
        if (qstrcmp(handle.typeName(), "sqlite3*") == 0)
            m_handle = *static_cast<sqlite3* const*>(handle.constData());
        if (!m_handle)
            qFatal("No SQLite handle for connection %s", qPrintable(connectionName));
        // Passes this as user data, which is how the static gate() finds the object. The function
        // is not declared deterministic: SQLite could then work out the argumentless call once for
        // the whole statement, and rows would no longer be counted one by one.
        sqlite3_create_function_v2(m_handle, "korvel_step_gate", 0, SQLITE_UTF8, this, &FailingTable::gate, nullptr,
                                   nullptr, nullptr);
        // A connection has a single trace callback, so this replaces one set before, and the
        // destructor leaves none set. A statement log that traces the same connection cannot be
        // used together with this class.
        sqlite3_trace_v2(m_handle, SQLITE_TRACE_ROW, &FailingTable::onRow, this);
        // The table inside the view is named with main, because a plain name would be looked up in
        // the temp schema first and find the view itself. The WHERE clause calls the gate for the
        // rows read, and a raised error there fails the reading step.
        exec(QStringLiteral("CREATE TEMP VIEW %1 AS SELECT * FROM main.%1 WHERE korvel_step_gate()").arg(table));
    }

    ~FailingTable()
    {
        // The view goes first, so the storage's statements find the real table again and none can
        // reach the gate when it is taken away. The trace and the function both hold a pointer to
        // this object and must not outlive it.
        exec(QStringLiteral("DROP VIEW temp.%1").arg(m_table));
        sqlite3_trace_v2(m_handle, 0, nullptr, nullptr);
        // Null callbacks remove the function registered under this name, argument count and
        // encoding, so these three have to match the registration.
        sqlite3_create_function_v2(m_handle, "korvel_step_gate", 0, SQLITE_UTF8, nullptr, nullptr, nullptr, nullptr,
                                   nullptr);
    }

    // Minus one means no raise so far. Zero is a real answer: the gate raised before any row had
    // come out, as when a statement sorts first.
    bool hasFailed() const { return m_rowsBeforeFailure >= 0; }
    // Rows of statements on the table produced before the first raise.
    int rowsBeforeFailure() const { return m_rowsBeforeFailure; }

private:
    // Runs on the storage's own connection by name, as a TEMP view is seen only by the connection
    // that created it. An error ends the whole run, since the cases would otherwise read a table
    // that does not fail.
    void exec(const QString& sql)
    {
        QSqlQuery query(QSqlDatabase::database(m_connectionName, false));
        if (!query.exec(sql))
            qFatal("%s: %s", qPrintable(sql), qPrintable(query.lastError().text()));
    }

    // With one passing row the first call returns 1 and lets its row through, and the second
    // raises. The counter is not set back between statements, so once the passing rows are used up
    // a further read of the table raises at its first row.
    static void gate(sqlite3_context* context, int, sqlite3_value**)
    {
        auto* self = static_cast<FailingTable*>(sqlite3_user_data(context));
        if (self->m_calls++ < self->m_passingRows) {
            sqlite3_result_int(context, 1);
            return;
        }
        // Only the first raise takes the count; a later statement that fails too would otherwise
        // overwrite it with its own number.
        if (!self->hasFailed())
            self->m_rowsBeforeFailure = self->m_rows;
        sqlite3_result_error(context, "injected step failure", -1);
    }

    // SQLite calls this as a statement hands out a row, before the caller's next step, so m_rows
    // is what the DAO had received when gate() raises. Statements whose text does not mention the
    // table are left out, as the storage may run others on the same connection.
    static int onRow(unsigned, void* context, void* statement, void*)
    {
        auto* self = static_cast<FailingTable*>(context);
        const char* sql = sqlite3_sql(static_cast<sqlite3_stmt*>(statement));
        if (sql && QByteArray(sql).contains(self->m_table.toLatin1()))
            ++self->m_rows;
        return 0;
    }

    QString m_connectionName;
    QString m_table;
    int m_passingRows;
    // Belongs to the Qt driver and is only borrowed, so the connection must stay open until the
    // destructor has used it.
    sqlite3* m_handle = nullptr;
    int m_calls = 0;
    int m_rows = 0;
    int m_rowsBeforeFailure = -1;
};

QString textOf(const FlatSet<qint64>& ids)
{
    return ids.joinToString(10);
}

// A map of attachments 1 and 2 last modified at 100 and 200 becomes 1@100,2@200, so a difference
// in either id or time shows in the compared text.
QString textOf(const EntityIdToLastModifiedMap& map)
{
    QStringList entries;
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        entries.append(QString::number(it.key()) + QLatin1Char('@') + QString::number(it.value()));
    return entries.join(QLatin1Char(','));
}

// Sorted before joining, so the order in which the status map happens to be walked cannot make
// equal charts read differently in the two runs.
QString textOf(const IssueChart& chart)
{
    QStringList parts{textOf(chart.roomIds()), textOf(chart.userIds()), textOf(chart.issueAssignees())};
    for (auto it = chart.textMessageIdsByIssueStatus().cbegin(); it != chart.textMessageIdsByIssueStatus().cend(); ++it)
        parts.append(it.key().name() + QLatin1Char('=') + textOf(it.value()));
    parts.sort();
    return parts.join(QLatin1Char(';'));
}

// Not sorted, unlike the tasks below: the order of the attachments is part of the answer the two
// runs must share.
QString textOf(const AttachmentSet& attachments)
{
    QStringList texts;
    for (const Attachment& item : attachments.list())
        texts.append(item.toString());
    return texts.join(QLatin1Char('\n'));
}

// Sorted by text, so the comparison of the two runs does not depend on the order in which each
// implementation lists its tasks.
template <typename Task>
QString textOfTasks(const QList<Task>& tasks)
{
    QStringList texts;
    for (const Task& task : tasks)
        texts.append(task.toString());
    texts.sort();
    return texts.join(QLatin1Char('\n'));
}

// A multi-row read of the DAOs: the table it reads, the SQL DAO operation that runs its statement,
// how many rows of the table pass before the failure, and whether a row has reached the DAO by
// then. It has not where the statement sorts (or keeps distinct) before its first row: SQLite then
// reads every row in the first step, and the failure comes there.
struct MultiRowRead
{
    // Becomes the data tag and with it part of the key in m_sqlAnswers, so two entries must not
    // share a name.
    const char* name;
    const char* table;
    // Class and method as they stand in StorageException::where() after the storage_impl prefix.
    // It names where the statement runs, which can differ from the method called: the summary
    // checksums fail in the last-modified map they are computed from.
    const char* sqlOperation;
    int passingRows;
    // Checked in the SQL run only. When false, the failure is still required, but may come before
    // any row has reached the DAO.
    bool partWay;
    // A plain function pointer, so the lambdas in the table capture nothing and take the storage
    // as an argument. The text has to hold the answer in full, as it is all that the two runs
    // compare.
    QString (*read)(Storage& storage);
};

// One row passes in nearly all entries, so the file needs at least two rows for those reads. The
// issue chart needs more: the only issue is message 5, behind the regular messages 1 to 4, so read
// in id order it is the fifth row, and the DAO has a row in hand when the next one raises. A new
// entry is picked up by the data function without further changes.
const MultiRowRead MultiRowReads[] = {
    {"messages by rooms and type", "TEXT_MESSAGE", "TextMessageDaoImpl::selectTextMessagesByRoomIdsAndTextMessageType", 1, false,
     [](Storage& s) {
         return s.textMessageDao()
             ->selectTextMessagesByRoomIdsAndTextMessageType(FlatSet<qint64>{1, 2}, TextMessageType::Regular)
             .toString();
     }},
    {"issue chart", "TEXT_MESSAGE", "TextMessageDaoImpl::issueChart", 5, true,
     [](Storage& s) { return textOf(s.textMessageDao()->issueChart(IssueFilter())); }},
    {"all message ids", "TEXT_MESSAGE", "TextMessageDaoImpl::selectAllTextMessageIds", 1, true,
     [](Storage& s) { return textOf(s.textMessageDao()->selectAllTextMessageIds()); }},
    {"message ids of a user", "TEXT_MESSAGE", "TextMessageDaoImpl::selectTextMessageIdsByUserId", 1, true,
     [](Storage& s) { return textOf(s.textMessageDao()->selectTextMessageIdsByUserId(1)); }},
    {"message ids of a user in a room", "TEXT_MESSAGE", "TextMessageDaoImpl::selectTextMessageIdsByUserIdAndRoomId", 1, true,
     [](Storage& s) { return textOf(s.textMessageDao()->selectTextMessageIdsByUserIdAndRoomId(1, 1)); }},
    {"messages by ids", "TEXT_MESSAGE", "TextMessageDaoImpl::selectTextMessagesByTextMessageIds", 1, true,
     [](Storage& s) {
         // Message 6 lies in room 2 and the others in room 1, so the read by ids is not confined
         // to one room.
         return s.textMessageDao()->selectTextMessagesByTextMessageIds(FlatSet<qint64>{1, 2, 3, 6}).toString();
     }},
    {"last-modified map of a room", "TEXT_MESSAGE", "TextMessageDaoImpl::textMessageIdToLastModifiedMap", 1, true,
     [](Storage& s) { return textOf(s.textMessageDao()->textMessageIdToLastModifiedMap(1)); }},
    {"last-modified map of a range", "TEXT_MESSAGE", "TextMessageDaoImpl::textMessageIdToLastModifiedMap", 1, true,
     [](Storage& s) { return textOf(s.textMessageDao()->textMessageIdToLastModifiedMap(1, EntityIdRange(1, 4))); }},
    {"message summary checksum", "TEXT_MESSAGE", "TextMessageDaoImpl::textMessageIdToLastModifiedMap", 1, true,
     [](Storage& s) { return QString::fromLatin1(s.textMessageDao()->textMessageSummaryChecksumByRoomId(1, 2).toHex()); }},
    {"latest page", "TEXT_MESSAGE", "TextMessageDaoImpl::selectLatestTextMessagesInRoom", 1, true,
     [](Storage& s) { return s.textMessageDao()->selectLatestTextMessagesInRoom(1, 0, 10).toString(); }},
    {"previous page", "TEXT_MESSAGE", "TextMessageDaoImpl::selectPreviousTextMessagesInRoom", 1, true,
     [](Storage& s) { return s.textMessageDao()->selectPreviousTextMessagesInRoom(1, 0, 100, 10).toString(); }},
    {"next page", "TEXT_MESSAGE", "TextMessageDaoImpl::selectNextTextMessagesInRoom", 1, true,
     [](Storage& s) { return s.textMessageDao()->selectNextTextMessagesInRoom(1, 0, 0, 10).toString(); }},
    {"unread ids of a user", "TEXT_MESSAGE", "TextMessageDaoImpl::unreadTextMessagesSummaryByUserId", 1, false,
     [](Storage& s) {
         return QString::fromLatin1(s.textMessageDao()->unreadTextMessagesSummaryByUserId(1).toByteArray().toHex());
     }},
    {"unread ids of a room, marked read", "TEXT_MESSAGE",
     "TextMessageDaoImpl::setReadTimestampsForUnreadTextMessagesInRoom", 1, true,
     [](Storage& s) { return textOf(s.textMessageDao()->setReadTimestampsForUnreadTextMessagesInRoom(1, 2, 9000)); }},
    {"authors of a room", "TEXT_MESSAGE", "TextMessageDaoImpl::selectUserIdsWhoCreatedTextMessagesInRoom", 1, false,
     [](Storage& s) { return textOf(s.textMessageDao()->selectUserIdsWhoCreatedTextMessagesInRoom(1)); }},
    {"discussion chart", "TEXT_MESSAGE", "TextMessageDaoImpl::discussionChartByRoomId", 1, true,
     [](Storage& s) { return QString::fromLatin1(s.textMessageDao()->discussionChartByRoomId(1).toByteArray().toHex()); }},
    {"all users", "USER", "UserDaoImpl::selectAllUsers", 1, true,
     [](Storage& s) { return s.userDao()->selectAllUsers().toString(); }},
    {"users by role", "USER", "UserDaoImpl::selectUsersByAdminRole", 1, true,
     [](Storage& s) { return s.userDao()->selectUsersByAdminRole(false).toString(); }},
    {"all rooms", "ROOM", "RoomDaoImpl::selectAllRooms", 1, true, [](Storage& s) { return s.roomDao()->selectAllRooms().toString(); }},
    {"memberships of a user", "USER_TO_ROOM_RELATION", "UserToRoomRelationDaoImpl::selectUserToRoomRelationsByUserId", 1, true,
     [](Storage& s) { return s.userToRoomRelationDao()->selectUserToRoomRelationsByUserId(1).toString(); }},
    {"memberships of a room", "USER_TO_ROOM_RELATION", "UserToRoomRelationDaoImpl::selectUserToRoomRelationsByRoomId", 1, false,
     [](Storage& s) { return s.userToRoomRelationDao()->selectUserToRoomRelationsByRoomId(1).toString(); }},
    {"memberships of rooms", "USER_TO_ROOM_RELATION", "UserToRoomRelationDaoImpl::selectUserToRoomRelationsByRoomIds", 1, false,
     [](Storage& s) {
         return s.userToRoomRelationDao()->selectUserToRoomRelationsByRoomIds(FlatSet<qint64>{1, 2}).toString();
     }},
    {"all memberships", "USER_TO_ROOM_RELATION", "UserToRoomRelationDaoImpl::selectAllUserToRoomRelations", 5, true,
     [](Storage& s) { return s.userToRoomRelationDao()->selectAllUserToRoomRelations().toString(); }},
    {"users of mutual rooms", "USER_TO_ROOM_RELATION", "UserToRoomRelationDaoImpl::userIdsByMutualRooms", 1, false,
     [](Storage& s) { return textOf(s.userToRoomRelationDao()->userIdsByMutualRooms(1)); }},
    {"attachments of a message", "ATTACHMENT", "AttachmentDaoImpl::selectAttachmentsByTextMessageId", 1, true,
     [](Storage& s) { return textOf(s.attachmentDao()->selectAttachmentsByTextMessageId(1)); }},
    {"attachments by ids", "ATTACHMENT", "AttachmentDaoImpl::selectAttachmentsByAttachmentIds", 1, true,
     [](Storage& s) { return textOf(s.attachmentDao()->selectAttachmentsByAttachmentIds(FlatSet<qint64>{1, 2, 3})); }},
    {"attachment map of a room", "ATTACHMENT", "AttachmentDaoImpl::attachmentIdToLastModifiedMap", 1, true,
     [](Storage& s) { return textOf(s.attachmentDao()->attachmentIdToLastModifiedMap(1)); }},
    {"attachment map of a range", "ATTACHMENT", "AttachmentDaoImpl::attachmentIdToLastModifiedMap", 1, true,
     [](Storage& s) { return textOf(s.attachmentDao()->attachmentIdToLastModifiedMap(1, EntityIdRange(1, 3))); }},
    {"attachment ids of a user", "ATTACHMENT", "AttachmentDaoImpl::attachmentIdsByUserId", 1, false,
     [](Storage& s) { return textOf(s.attachmentDao()->attachmentIdsByUserId(1)); }},
    {"attachment summary checksum", "ATTACHMENT", "AttachmentDaoImpl::attachmentIdToLastModifiedMap", 1, true,
     [](Storage& s) { return QString::fromLatin1(s.attachmentDao()->attachmentSummaryChecksumByRoomId(1, 2).toHex()); }},
    {"upload tasks", "ATTACHMENT_UPLOAD_TASK", "AttachmentUploadTaskDaoImpl::selectAllAttachmentUploadTasks", 1, true,
     [](Storage& s) { return textOfTasks(s.attachmentUploadTaskDao()->selectAllAttachmentUploadTasks()); }},
    {"download tasks", "ATTACHMENT_DOWNLOAD_TASK", "AttachmentDownloadTaskDaoImpl::selectAllAttachmentDownloadTasks", 1, true,
     [](Storage& s) { return textOfTasks(s.attachmentDownloadTaskDao()->selectAllAttachmentDownloadTasks()); }},
    {"local data items of a type", "LOCAL_DATA_ITEM", "LocalDataItemDaoImpl::selectLocalDataItemsByDataType", 1, true,
     [](Storage& s) {
         // The limit of -1 asks for all items of the type; a limit of 1 could be met by the one
         // row that passes, and the read would not reach the failing one.
         QStringList texts;
         for (const LocalDataItem& item :
              s.localDataItemDao()->selectLocalDataItemsByDataType(LocalDataItemDataType::TextMessagesReadTimestamps, -1))
             texts.append(item.toString());
         return texts.join(QLatin1Char('\n'));
     }},
    {"pictures checksum", "USER_PICTURE", "UserPictureDaoImpl::usersPicturesChecksumByUsersIds", 1, true,
     [](Storage& s) {
         return QString::fromLatin1(s.userPictureDao()->usersPicturesChecksumByUsersIds(FlatSet<qint64>{1, 2}).toHex());
     }},
    {"session snapshots", "USER_SESSION_SNAPSHOT", "UserSessionSnapshotDaoImpl::allUserSessionSnapshots", 1, true,
     [](Storage& s) {
         // Only the user id and the access time go into the text, so the snapshots of the prepared
         // file read 1@7001 and 2@7002.
         QStringList texts;
         for (const UserSessionSnapshot& snapshot : s.userSessionSnapshotDao()->allUserSessionSnapshots())
             texts.append(QString::number(snapshot.userId()) + QLatin1Char('@')
                          + QString::number(snapshot.lastAccessedByClientUtcMillis()));
         return texts.join(QLatin1Char(','));
     }},
};
}

// Each case runs once per row of initTestCase_data(). init() opens a new storage of the right
// kind, the case checks it against values written out and hands the rest to note(), and cleanup()
// closes the storage and compares the notes. This works because the sql row comes before the cache
// row, so the SQL answers are there when the cache run asks for them.
class tst_DaoBehaviour : public QObject
{
    Q_OBJECT

private:
    // Empty when the step failure case starts, as init() leaves it to that case to open a copy;
    // storage() must not be called there before.
    std::unique_ptr<Backend> m_backend;
    bool m_cached = false;
    // Lives as long as the test object and not one case, so the prepared file written by the first
    // case that needs it is still there for the later ones in both runs.
    QTemporaryDir m_everyKindOfRowDir;
    // What the SQL run answered, per test, for the cache run to compare with.
    QHash<QString, QStringList> m_sqlAnswers;
    // Compared as a list, so a case has to make its notes in the same order in both runs. init()
    // empties it.
    QStringList m_answers;

    // Looks the storage up at each call, so after reopen() it gives the new one, where a kept
    // reference would point to the closed one.
    Storage& storage() { return m_backend->storage(); }

    // An answer that both runs must give alike.
    void note(const QString& what, const QString& answer) { m_answers.append(what + QLatin1String(" = ") + answer); }
    // Checksums and byte forms are noted in hex, so a mismatch can be read in the test's output.
    void note(const QString& what, const QByteArray& answer) { note(what, QString::fromLatin1(answer.toHex())); }

    // Has to come before the messages and memberships of these users: their foreign keys refuse a
    // user that is not stored.
    void addUsers(const Ids& userIds)
    {
        for (qint64 userId : userIds)
            storage().userDao()->insertOrReplaceUser(user(userId, QStringLiteral("user%1").arg(userId)));
    }

    void addRooms(const Ids& roomIds)
    {
        for (qint64 roomId : roomIds)
            storage().roomDao()->insertOrReplaceRoom(room(roomId, QStringLiteral("room%1").arg(roomId)));
    }

    // A file with two rooms of several messages each (a thread, an issue, read marks), their
    // attachments and tasks, and rows in every other table a multi-row read covers. Written once by
    // the SQL storage alone; every case opens a copy, so nothing of it is held in memory.
    QString everyKindOfRowFile()
    {
        const QString path = m_everyKindOfRowDir.filePath(QStringLiteral("every-kind-of-row.db"));
        // The file is complete if it is there, since the function has returned once by then and
        // its storage was closed. Without this check the inserts of messages would run again on
        // ids already taken.
        if (QFile::exists(path))
            return path;
        // A local object on purpose: it closes as the function returns, which commits the rows, so
        // the caller's Backend copies a finished file and not one with a batch still open.
        StorageImpl storage(path, nullptr);
        for (qint64 userId : {1, 2, 3})
            storage.userDao()->insertOrReplaceUser(user(userId, QStringLiteral("user%1").arg(userId)));
        for (qint64 roomId : {1, 2})
            storage.roomDao()->insertOrReplaceRoom(room(roomId, QStringLiteral("room%1").arg(roomId)));
        // Users and rooms are in by now, as the foreign keys ask. User 1 is in both rooms, users 2
        // and 3 in one each, so reads by user, by room and by mutual rooms have more than one row
        // to go through.
        for (const UserToRoomRelation& relation : {membership(1, 1), membership(2, 1), membership(1, 2), membership(3, 2)})
            storage.userToRoomRelationDao()->insertOrReplaceUserToRoomRelation(relation);
        // The fourth argument is the parent: messages 3 and 4 answer message 1, while the others
        // stand at the top level. Room 1 gets 1 to 4 and room 2 gets 6 to 8; id 5 is left for the
        // issue.
        TextMessageDao* messages = storage.textMessageDao();
        for (const TextMessage& message :
             {textMessage(1, 1, 1), textMessage(2, 2, 1, 0, 1020), textMessage(3, 1, 1, 1, 1030), textMessage(4, 2, 1, 1, 1040),
              textMessage(6, 1, 2), textMessage(7, 3, 2, 0, 1070), textMessage(8, 3, 2, 0, 1080)})
            messages->insertTextMessage(message);
        TextMessageProperties issueProperties;
        issueProperties.setIssueAssignees(FlatSet<qint64>{2});
        // Inserted after message 8 but with id 5, written by user 1 in room 1 and assigned to user
        // 2, so the issue chart has a room, an author and an assignee to report.
        messages->insertTextMessage(TextMessage(5, 1, 1, 0, TextMessageType::Issue, TextMarkupType::TextPlain,
                                                QStringLiteral("issue"), issueProperties, 1050, 1050));
        // User 1 has read messages 1 and 6, and user 2 message 1. The other messages get no mark
        // here, which leaves several rows for the reads that look for unread ones.
        messages->setTextMessageReadTimestampsByTextMessageIds(FlatSet<qint64>{1, 6}, 1, 5000);
        messages->setTextMessageReadTimestampsByTextMessageIds(FlatSet<qint64>{1}, 2, 5000);

        // Message 1 carries two attachments and room 1 holds three, so with one row let through, a
        // read by message or by room still meets a row that raises.
        for (const Attachment& item :
             {attachment(1, 1, 1, 100), attachment(2, 1, 1, 200), attachment(3, 2, 1, 300), attachment(4, 6, 2, 400)})
            storage.attachmentDao()->insertAttachment(item);
        for (qint64 id : {1, 2}) {
            storage.attachmentUploadTaskDao()->insertOrReplaceAttachmentUploadTask(
                AttachmentUploadTask(id, QStringLiteral("/up/%1").arg(id), AttachmentUploadTaskState::Active));
            // Shifted by one: uploads exist for attachments 1 and 2, downloads for 2 and 3. The
            // two tables hold different ids, so an answer taken from the wrong one would show.
            storage.attachmentDownloadTaskDao()->insertOrReplaceAttachmentDownloadTask(
                AttachmentDownloadTask(id + 1, QStringLiteral("/down/%1").arg(id), AttachmentDownloadTaskState::Paused));
        }
        for (qint64 id : {101, 102, 103})
            storage.localDataItemDao()->insertOrReplaceLocalDataItem(
                LocalDataItem(id, LocalDataItemDataType::TextMessagesReadTimestamps, QByteArray::number(id)));
        for (qint64 userId : {1, 2}) {
            storage.userPictureDao()->insertOrReplaceUserPicture(
                UserPicture(userId, "png", UserPictureProperties(), 10 * userId, 20 * userId));
            storage.userSessionSnapshotDao()->insertUserSessionSnapshot(
                UserSessionSnapshot(QByteArray(32, char(userId)), userId, UserSessionSnapshotProperties(), 7000 + userId));
        }
        return path;
    }

    // For an operation that must be refused. The expected critical line is announced before the
    // call, since Qt Test only matches messages that come later, and it fails the case if the line
    // is not logged. The pattern may match anywhere in the line, so UNIQUE or FOREIGN KEY also
    // tells which constraint refused the write.
    template <typename Operation>
    void expectStorageException(const char* logPattern, Operation operation)
    {
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(QLatin1String(logPattern)));
        bool thrown = false;
        try {
            operation();
        } catch (const StorageException&) {
            thrown = true;
        }
        QVERIFY2(thrown, "no StorageException");
    }

    // Holds the expected answers for both states, so a case can ask again after a refused write or
    // a reopened file. A failed check returns from this helper only and the case goes on;
    // cleanup() then sees the failure and records nothing.
    void checkUsers(bool changed)
    {
        UserDao* users = storage().userDao();
        QCOMPARE(users->findUserByUserId(1), user(1, "alice", true));
        QVERIFY(users->findUserByUserId(9).isNull());
        QCOMPARE(users->findUserByUserName("alice").userId(), qint64(1));
        // Names are matched by exact case, in SQL and in the cache's lookup by name alike.
        QVERIFY(users->findUserByUserName("Alice").isNull());
        if (!changed) {
            QCOMPARE(users->findUserByUserName("bob"), user(2, "bob"));
            QCOMPARE(users->findUserByUserName("carol").userId(), qint64(3));
            QCOMPARE(idsOf(users->selectAllUsers()), (Ids{1, 2, 3}));
            QCOMPARE(idsOf(users->selectUsersByAdminRole(true)), (Ids{1}));
            QCOMPARE(idsOf(users->selectUsersByAdminRole(false)), (Ids{2, 3}));
        } else {
            // Renamed and made an administrator: the old name is gone from every answer.
            QVERIFY(users->findUserByUserName("bob").isNull());
            QCOMPARE(users->findUserByUserName("robert"), user(2, "robert", true));
            QCOMPARE(users->findUserByUserId(2).userName(), QString("robert"));
            // Deleted: gone by id, by name and from every list.
            QVERIFY(users->findUserByUserId(3).isNull());
            QVERIFY(users->findUserByUserName("carol").isNull());
            QCOMPARE(idsOf(users->selectAllUsers()), (Ids{1, 2}));
            QCOMPARE(idsOf(users->selectUsersByAdminRole(true)), (Ids{1, 2}));
            QCOMPARE(idsOf(users->selectUsersByAdminRole(false)), Ids());
        }
        // The checks above compare mostly ids and names; the full text of each user is left for
        // the comparison between the two runs.
        const UserSet all = users->selectAllUsers();
        for (const User& item : all.list())
            note("user", item.toString());
    }

    // Stage 0 is the state after the first inserts, and any other value the state after
    // memberships() has archived, added and removed some.
    void checkMemberships(int stage)
    {
        UserToRoomRelationDao* dao = storage().userToRoomRelationDao();
        if (stage == 0) {
            // Stored in the order 3:2, 1:1, 2:1, 1:2, yet answered by user and then by room. The
            // cache has to keep that order for what it serves from memory.
            QCOMPARE(pairsOf(dao->selectAllUserToRoomRelations()), (QStringList{"1:1", "1:2", "2:1", "3:2"}));
            QCOMPARE(pairsOf(dao->selectUserToRoomRelationsByUserId(1)), (QStringList{"1:1", "1:2"}));
            QCOMPARE(pairsOf(dao->selectUserToRoomRelationsByRoomId(1)), (QStringList{"1:1", "2:1"}));
            // Room 7 does not exist and adds nothing; an unknown id in the set is no error.
            QCOMPARE(pairsOf(dao->selectUserToRoomRelationsByRoomIds(FlatSet<qint64>{2, 7})), (QStringList{"1:2", "3:2"}));
            QCOMPARE(dao->findUserToRoomRelationByUserIdAndRoomId(1, 1), membership(1, 1, true));
            // User 1 meets user 2 in room 1 and user 3 in room 2, so all three come back. User 2
            // is only in room 1 and does not see user 3. The user asked for is part of the answer.
            QCOMPARE(idsOf(dao->userIdsByMutualRooms(1)), (Ids{1, 2, 3}));
            QCOMPARE(idsOf(dao->userIdsByMutualRooms(2)), (Ids{1, 2}));
        } else {
            QCOMPARE(pairsOf(dao->selectAllUserToRoomRelations()), (QStringList{"1:1", "2:1", "3:2", "4:2"}));
            QCOMPARE(pairsOf(dao->selectUserToRoomRelationsByUserId(1)), (QStringList{"1:1"}));
            QCOMPARE(pairsOf(dao->selectUserToRoomRelationsByRoomId(2)), (QStringList{"3:2", "4:2"}));
            QVERIFY(dao->findUserToRoomRelationByUserIdAndRoomId(1, 2).isNull());
            QVERIFY(dao->findUserToRoomRelationByUserIdAndRoomId(2, 1).properties().isArchived());
            // User 1 has left room 2 by now, so user 3 drops out of its answer, though no
            // membership of user 3 was written. What the cache holds for one user depends on the
            // memberships of others.
            QCOMPARE(idsOf(dao->userIdsByMutualRooms(1)), (Ids{1, 2}));
            QCOMPARE(idsOf(dao->userIdsByMutualRooms(3)), (Ids{3, 4}));
        }
        QVERIFY(dao->findUserToRoomRelationByUserIdAndRoomId(5, 1).isNull());
        QCOMPARE(pairsOf(dao->selectUserToRoomRelationsByUserId(5)), QStringList());
        // A user in no room shares a room only with itself, in both implementations.
        QCOMPARE(idsOf(dao->userIdsByMutualRooms(5)), (Ids{5}));
        note("memberships", dao->selectAllUserToRoomRelations().toString());
    }

    // The first state has attachments 1 and 2 on message 1, 3 on message 2 and 4 on message 3. In
    // the changed state attachment 2 has a new name and time, and 3 is deleted. Checks above the
    // branch hold in both states.
    void checkAttachments(bool changed)
    {
        AttachmentDao* dao = storage().attachmentDao();
        QVERIFY(dao->findAttachmentByAttachmentId(9).isNull());
        QCOMPARE(idsOf(dao->selectAttachmentsByTextMessageId(4)), Ids());
        // Attachments have no author of their own: they count as the user's through their message.
        // User 5 wrote messages 1 and 3, which carry 1, 2 and 4.
        QCOMPARE(idsOf(dao->attachmentIdsByUserId(5)), (Ids{1, 2, 4}));
        QCOMPARE(idsOf(dao->attachmentIdsByUserId(7)), Ids());
        // Converted to a sorted map of plain numbers, so the expected entries can be written out
        // and a mismatch shows ids with their times.
        QCOMPARE(IdToTime(dao->attachmentIdToLastModifiedMap(2)), (IdToTime{{4, 400}}));
        if (!changed) {
            QCOMPARE(dao->findAttachmentByAttachmentId(2), attachment(2, 1, 1, 200));
            QCOMPARE(idsOf(dao->selectAttachmentsByTextMessageId(1)), (Ids{1, 2}));
            QCOMPARE(idsOf(dao->selectAttachmentsByTextMessageId(2)), (Ids{3}));
            QCOMPARE(idsOf(dao->selectAttachmentsByAttachmentIds(FlatSet<qint64>{1, 3, 9})), (Ids{1, 3}));
            QCOMPARE(IdToTime(dao->attachmentIdToLastModifiedMap(1)), (IdToTime{{1, 100}, {2, 200}, {3, 300}}));
            // Both ends of the range belong to it: 2 and 3 are answered and 1 is left out.
            QCOMPARE(IdToTime(dao->attachmentIdToLastModifiedMap(1, EntityIdRange(2, 3))),
                     (IdToTime{{2, 200}, {3, 300}}));
            QCOMPARE(idsOf(dao->attachmentIdsByUserId(6)), (Ids{3}));
            QCOMPARE(dao->attachmentCount(), qint64(4));
        } else {
            QCOMPARE(dao->findAttachmentByAttachmentId(2), attachment(2, 1, 1, 250, "renamed.txt"));
            QVERIFY(dao->findAttachmentByAttachmentId(3).isNull());
            QCOMPARE(idsOf(dao->selectAttachmentsByTextMessageId(1)), (Ids{1, 2}));
            QCOMPARE(idsOf(dao->selectAttachmentsByTextMessageId(2)), Ids());
            QCOMPARE(idsOf(dao->selectAttachmentsByAttachmentIds(FlatSet<qint64>{1, 2, 3})), (Ids{1, 2}));
            QCOMPARE(IdToTime(dao->attachmentIdToLastModifiedMap(1)), (IdToTime{{1, 100}, {2, 250}}));
            QCOMPARE(IdToTime(dao->attachmentIdToLastModifiedMap(1, EntityIdRange(2, 3))), (IdToTime{{2, 250}}));
            // User 6 still has messages 2 and 4, but the only attachment on them was 3, so the
            // list turns empty with its deletion.
            QCOMPARE(idsOf(dao->attachmentIdsByUserId(6)), Ids());
            QCOMPARE(dao->attachmentCount(), qint64(3));
        }
        // Room 1 holds three attachments at first, so these page sizes split them into three
        // pages, two pages and one page that is not full. The paging has to come out alike in both
        // implementations, as the checksum depends on it.
        for (int perPage : {1, 2, 10}) {
            const QByteArray checksum = dao->attachmentSummaryChecksumByRoomId(1, perPage);
            QCOMPARE(checksum.size(), 20);
            note(QStringLiteral("checksum room 1 per page %1").arg(perPage), checksum);
        }
        // Room 3 has no attachments in either state, so this compares what the two runs answer for
        // an empty room.
        note("checksum room 3", dao->attachmentSummaryChecksumByRoomId(3, 2));
        note("attachment 1", dao->findAttachmentByAttachmentId(1).toString());
    }

private Q_SLOTS:
    // Global data: each case runs for both rows without a data function of its own. The order
    // matters, as cleanup() compares the cache run with answers stored by the SQL run.
    void initTestCase_data()
    {
        QTest::addColumn<bool>("cached");
        QTest::newRow("sql") << false;
        QTest::newRow("cache") << true;
    }

    // Runs before each case and data row, so no case sees rows or notes left by another.
    void init()
    {
        QFETCH_GLOBAL(bool, cached);
        m_cached = cached;
        m_answers.clear();
        // The step failure cases open copies of one file instead: a new file's schema costs them
        // more than the rest of the case.
        if (qstrcmp(QTest::currentTestFunction(), "aStepThatFailsPartWayThrowsAndLeavesNothingHeld") != 0)
            m_backend = std::make_unique<Backend>(cached);
    }

    void cleanup()
    {
        // The key is made of the function and its own data tag, without the global one, so the SQL
        // run and the cache run of a case meet under the same key. A case without data has an
        // empty tag.
        const QString key = QString::fromLatin1(QTest::currentTestFunction()) + QLatin1Char(':')
                          + QString::fromLatin1(QTest::currentDataTag());
        // Closed before the early return, so a failed case also gives up its file and connection,
        // and what the storage logs on closing still belongs to this case.
        m_backend.reset();
        // Notes of a failed case may stop half-way. They are neither stored nor compared, so one
        // failure in the SQL run does not bring a second one in the cache run.
        if (QTest::currentTestFailed())
            return;
        // The cache run only compares when the SQL run left answers, which it has not if it
        // failed. A cache-only case leaves an empty list when skipped there, and it makes no notes
        // itself, so the two lists agree.
        if (!m_cached)
            m_sqlAnswers.insert(key, m_answers);
        else if (m_sqlAnswers.contains(key))
            QCOMPARE(m_answers, m_sqlAnswers.value(key));
    }

    // -- The same cases on both implementations --

    void users()
    {
        UserDao* users = storage().userDao();
        const qint64 firstId = users->nextUserId();
        // An id is used up by asking for it, with no user stored in between.
        QVERIFY(users->nextUserId() > firstId);
        // Written out of id order; the first use of the cache is a write.
        users->insertOrReplaceUser(user(3, "carol"));
        users->insertOrReplaceUser(user(1, "alice", true));
        users->insertOrReplaceUser(user(2, "bob"));
        checkUsers(false);

        users->insertOrReplaceUser(user(2, "robert", true));
        users->deleteUserByUserId(3);
        // User 9 was never stored; deleting it is accepted without an error and changes nothing,
        // which checkUsers() then confirms.
        users->deleteUserByUserId(9);
        checkUsers(true);

        // A name held by another user is refused and changes nothing.
        expectStorageException("UNIQUE", [&] { users->insertOrReplaceUser(user(4, "alice")); });
        // The cache must not have taken user 4 in before the database refused the row. Asking by
        // id and then for all the lists covers the places where it could have been left.
        QVERIFY(users->findUserByUserId(4).isNull());
        checkUsers(true);

        // The same answers now have to come from the file, through a cache that starts anew.
        m_backend->reopen();
        checkUsers(true);
        // At least firstId and firstId + 1 had been reached before the file was closed, so a
        // smaller or equal id here would mean the count went back on reopening.
        QVERIFY(storage().userDao()->nextUserId() > firstId + 1);
    }

    void userPictures()
    {
        addUsers({1, 2});
        UserPictureDao* pictures = storage().userPictureDao();
        const UserPicture first(1, "png-1", UserPictureProperties(), 10, 20);
        pictures->insertOrReplaceUserPicture(first);
        pictures->insertOrReplaceUserPicture(UserPicture(2, "png-2", UserPictureProperties(), 30, 40));
        QCOMPARE(pictures->findUserPictureByUserId(1), first);
        QVERIFY(pictures->findUserPictureByUserId(3).isNull());
        QCOMPARE(pictures->userPictureLastModifiedUtcMillisByUserId(2), qint64(40));
        // A user without a picture has -1 as its time, where a stored picture has the real one,
        // such as 40 for user 2.
        QCOMPARE(pictures->userPictureLastModifiedUtcMillisByUserId(3), qint64(-1));
        QCOMPARE(pictures->userPictureCount(), qint64(2));
        note("checksum 1 2", pictures->usersPicturesChecksumByUsersIds(FlatSet<qint64>{1, 2}));
        // User 3 has no picture. What the missing one adds to the checksum is not written out
        // here, but the two runs have to treat it alike.
        note("checksum 1 3", pictures->usersPicturesChecksumByUsersIds(FlatSet<qint64>{1, 3}));

        pictures->deleteUserPictureByUserId(2);
        // There is no picture of user 3 to delete; the count of 1 after the reopening shows that
        // only user 2's went.
        pictures->deleteUserPictureByUserId(3);
        m_backend->reopen();
        pictures = storage().userPictureDao();
        QCOMPARE(pictures->findUserPictureByUserId(1), first);
        QVERIFY(pictures->findUserPictureByUserId(2).isNull());
        QCOMPARE(pictures->userPictureCount(), qint64(1));
        note("checksum 1 2 after", pictures->usersPicturesChecksumByUsersIds(FlatSet<qint64>{1, 2}));
    }

    void rooms()
    {
        RoomDao* rooms = storage().roomDao();
        const qint64 firstId = rooms->nextRoomId();
        QVERIFY(rooms->nextRoomId() > firstId);
        // Stored as 3, 1, 2 and expected back as 1, 2, 3, so the order of writing must not show in
        // the list.
        rooms->insertOrReplaceRoom(room(3, "three"));
        rooms->insertOrReplaceRoom(room(1, "one"));
        rooms->insertOrReplaceRoom(room(2, "two"));
        QCOMPARE(rooms->findRoomByRoomId(2), room(2, "two"));
        QVERIFY(rooms->findRoomByRoomId(9).isNull());
        QCOMPARE(idsOf(rooms->selectAllRooms()), (Ids{1, 2, 3}));

        // The same id again replaces the row: the list below still has one room 2, under the new
        // name.
        rooms->insertOrReplaceRoom(room(2, "renamed"));
        rooms->deleteRoomByRoomId(3);
        rooms->deleteRoomByRoomId(9);
        // Pass 0 asks the storage that did the writes and pass 1 the reopened file. The DAO is
        // fetched again in each pass, as the old pointer does not survive reopen().
        for (int pass = 0; pass < 2; ++pass) {
            if (pass == 1)
                m_backend->reopen();
            rooms = storage().roomDao();
            QCOMPARE(rooms->findRoomByRoomId(2), room(2, "renamed"));
            QVERIFY(rooms->findRoomByRoomId(3).isNull());
            QCOMPARE(idsOf(rooms->selectAllRooms()), (Ids{1, 2}));
            note("rooms", rooms->selectAllRooms().toString());
        }
    }

    void memberships()
    {
        // User 4 joins a room only later and user 5 none at all, for the checks on a user without
        // memberships.
        addUsers({1, 2, 3, 4, 5});
        addRooms({1, 2});
        UserToRoomRelationDao* dao = storage().userToRoomRelationDao();
        for (const UserToRoomRelation& relation : {membership(3, 2), membership(1, 1, true), membership(2, 1), membership(1, 2)})
            dao->insertOrReplaceUserToRoomRelation(relation);
        checkMemberships(0);

        // Starts from the same user and room as a stored membership, so the write below replaces
        // that one and the number of memberships stays the same.
        UserToRoomRelation archived = membership(2, 1);
        UserToRoomRelationProperties properties;
        properties.setIsArchived(true);
        archived.setProperties(properties);
        dao->insertOrReplaceUserToRoomRelation(archived);
        dao->insertOrReplaceUserToRoomRelation(membership(4, 2));
        dao->deleteUserToRoomRelationByUserIdAndRoomId(1, 2);
        // User 4 is in room 2 and not in room 1. Deleting the pair that does not exist must leave
        // the existing one alone, which the check for 4:2 shows.
        dao->deleteUserToRoomRelationByUserIdAndRoomId(4, 1);
        checkMemberships(1);

        // A membership of a user that does not exist is refused and changes nothing.
        expectStorageException("FOREIGN KEY", [&] { dao->insertOrReplaceUserToRoomRelation(membership(9, 1)); });
        checkMemberships(1);

        m_backend->reopen();
        checkMemberships(1);
    }

    void attachments()
    {
        addUsers({5, 6});
        addRooms({1, 2});
        TextMessageDao* messages = storage().textMessageDao();
        // Users 5 and 6 each write one message in each room. Message 4 gets no attachment, so
        // there is a stored message with an empty list to ask for.
        messages->insertTextMessage(textMessage(1, 5, 1));
        messages->insertTextMessage(textMessage(2, 6, 1));
        messages->insertTextMessage(textMessage(3, 5, 2));
        messages->insertTextMessage(textMessage(4, 6, 2));

        AttachmentDao* dao = storage().attachmentDao();
        const qint64 firstId = dao->nextAttachmentId();
        QVERIFY(dao->nextAttachmentId() > firstId);
        dao->insertAttachment(attachment(3, 2, 1, 300));
        dao->insertAttachment(attachment(1, 1, 1, 100));
        dao->insertAttachment(attachment(2, 1, 1, 200));
        dao->insertAttachment(attachment(4, 3, 2, 400));
        checkAttachments(false);

        dao->updateAttachment(attachment(2, 1, 1, 250, "renamed.txt"));
        // Nothing to update: the SQL DAO changes nothing, the cache refuses with a log line.
        if (m_cached)
            QTest::ignoreMessage(QtCriticalMsg, "Attachment not found by attachmentId 9");
        // No row has this id, so the number of attachments must stay as it is in both runs. The
        // cache logs a critical line for it, which has to be announced just before, and only in
        // the cache run, as an announced line that does not come fails the case.
        dao->updateAttachment(attachment(9, 1, 1, 900));
        dao->deleteAttachmentByAttachmentId(3);
        dao->deleteAttachmentByAttachmentId(9);
        checkAttachments(true);
        m_backend->reopen();
        checkAttachments(true);

        dao = storage().attachmentDao();
        // A second message in room 2, by user 6 with attachment 5, gives each of the three deletes
        // below something of its own. By message 1 go attachments 1 and 2, leaving 4 and 5; by
        // user 5 goes 4, which is on message 3; by room 2 goes 5, the last one.
        storage().textMessageDao()->insertTextMessage(textMessage(5, 6, 2));
        dao->insertAttachment(attachment(5, 5, 2, 500));
        dao->deleteAttachmentsByTextMessageId(1);
        QCOMPARE(idsOf(dao->selectAttachmentsByAttachmentIds(FlatSet<qint64>{1, 2, 4, 5})), (Ids{4, 5}));
        dao->deleteAttachmentsByUserId(5);
        QCOMPARE(idsOf(dao->selectAttachmentsByAttachmentIds(FlatSet<qint64>{4, 5})), (Ids{5}));
        QCOMPARE(IdToTime(dao->attachmentIdToLastModifiedMap(2)), (IdToTime{{5, 500}}));
        dao->deleteAttachmentsByRoomId(2);
        // The count goes to zero together with the find and the map below, so no answer still
        // holds an attachment that went with its room, user or message.
        QCOMPARE(dao->attachmentCount(), qint64(0));
        QVERIFY(dao->findAttachmentByAttachmentId(5).isNull());
        QCOMPARE(IdToTime(dao->attachmentIdToLastModifiedMap(2)), IdToTime());
        note("empty room checksum", dao->attachmentSummaryChecksumByRoomId(2, 2));
    }

    void transferTasks()
    {
        addUsers({5});
        addRooms({1});
        storage().textMessageDao()->insertTextMessage(textMessage(1, 5, 1));
        for (qint64 id : {1, 2, 3})
            storage().attachmentDao()->insertAttachment(attachment(id, 1, 1, 100));

        AttachmentUploadTaskDao* uploads = storage().attachmentUploadTaskDao();
        AttachmentDownloadTaskDao* downloads = storage().attachmentDownloadTaskDao();
        // The same ids go into both task tables, out of order. The paths differ, so a task
        // answered from the other table would not compare equal.
        for (qint64 id : {3, 1, 2}) {
            uploads->insertOrReplaceAttachmentUploadTask(
                AttachmentUploadTask(id, QStringLiteral("/up/%1").arg(id), AttachmentUploadTaskState::Active));
            downloads->insertOrReplaceAttachmentDownloadTask(
                AttachmentDownloadTask(id, QStringLiteral("/down/%1").arg(id), AttachmentDownloadTaskState::Active));
        }
        QCOMPARE(uploads->findAttachmentUploadTaskByAttachmentId(2),
                 AttachmentUploadTask(2, "/up/2", AttachmentUploadTaskState::Active));
        QVERIFY(uploads->findAttachmentUploadTaskByAttachmentId(9).isNull());
        QVERIFY(downloads->findAttachmentDownloadTaskByAttachmentId(9).isNull());
        QCOMPARE(sortedIdsOf(uploads->selectAllAttachmentUploadTasks()), (Ids{1, 2, 3}));
        QCOMPARE(sortedIdsOf(downloads->selectAllAttachmentDownloadTasks()), (Ids{1, 2, 3}));

        // Attachment 1 already has both tasks. The second write replaces path and state and adds
        // no row, so the lists below still name it once.
        uploads->insertOrReplaceAttachmentUploadTask(AttachmentUploadTask(1, "/up/1b", AttachmentUploadTaskState::Paused));
        downloads->insertOrReplaceAttachmentDownloadTask(
            AttachmentDownloadTask(1, "/down/1b", AttachmentDownloadTaskState::Completed));
        // Uploads lose 3 and downloads lose 2, which leaves 1 and 2 in one table and 1 and 3 in
        // the other: a delete must not reach across. Attachment 9 has no task, and deleting it is
        // accepted.
        uploads->deleteAttachmentUploadTaskByAttachmentId(3);
        uploads->deleteAttachmentUploadTaskByAttachmentId(9);
        downloads->deleteAttachmentDownloadTaskByAttachmentId(2);
        downloads->deleteAttachmentDownloadTaskByAttachmentId(9);
        for (int pass = 0; pass < 2; ++pass) {
            if (pass == 1)
                m_backend->reopen();
            uploads = storage().attachmentUploadTaskDao();
            downloads = storage().attachmentDownloadTaskDao();
            QCOMPARE(uploads->findAttachmentUploadTaskByAttachmentId(1),
                     AttachmentUploadTask(1, "/up/1b", AttachmentUploadTaskState::Paused));
            QVERIFY(uploads->findAttachmentUploadTaskByAttachmentId(3).isNull());
            QCOMPARE(downloads->findAttachmentDownloadTaskByAttachmentId(1),
                     AttachmentDownloadTask(1, "/down/1b", AttachmentDownloadTaskState::Completed));
            QVERIFY(downloads->findAttachmentDownloadTaskByAttachmentId(2).isNull());
            QCOMPARE(sortedIdsOf(uploads->selectAllAttachmentUploadTasks()), (Ids{1, 2}));
            QCOMPARE(sortedIdsOf(downloads->selectAllAttachmentDownloadTasks()), (Ids{1, 3}));
        }
    }

    void localDataItems()
    {
        LocalDataItemDao* dao = storage().localDataItemDao();
        const qint64 firstId = dao->nextLocalDataItemId();
        QVERIFY(dao->nextLocalDataItemId() > firstId);
        const LocalDataItemDataType readTimestamps = LocalDataItemDataType::TextMessagesReadTimestamps;
        for (qint64 id : {103, 101, 102})
            dao->insertOrReplaceLocalDataItem(LocalDataItem(id, readTimestamps, QByteArray::number(id)));
        // An item of another type, which must stay out of the lists of read timestamps below and
        // is later deleted by its type.
        dao->insertOrReplaceLocalDataItem(LocalDataItem(104, LocalDataItemDataType::Undefined, "other"));
        QCOMPARE(dao->findLocalDataItemByLocalDataItemId(102), LocalDataItem(102, readTimestamps, "102"));
        QVERIFY(dao->findLocalDataItemByLocalDataItemId(9).isNull());
        // A negative limit means no limit, 1 gives the item with the smallest id although 103 was
        // written first, and 0 gives nothing.
        QCOMPARE(idsOf(dao->selectLocalDataItemsByDataType(readTimestamps, -1)), (Ids{101, 102, 103}));
        QCOMPARE(idsOf(dao->selectLocalDataItemsByDataType(readTimestamps, 1)), (Ids{101}));
        QCOMPARE(idsOf(dao->selectLocalDataItemsByDataType(readTimestamps, 0)), Ids());

        dao->deleteLocalDataItemByLocalDataItemId(102);
        dao->deleteLocalDataItemByLocalDataItemId(9);
        // Takes item 104 and leaves 101 and 103, which are of the other type.
        dao->deleteLocalDataItemsByDataType(LocalDataItemDataType::Undefined);
        m_backend->reopen();
        dao = storage().localDataItemDao();
        QCOMPARE(idsOf(dao->selectLocalDataItemsByDataType(readTimestamps, -1)), (Ids{101, 103}));
        QVERIFY(dao->findLocalDataItemByLocalDataItemId(104).isNull());
        // The cache's snapshot of the first run was consumed by the second.
        QCOMPARE(idsOf(dao->selectLocalDataItemsByDataType(LocalDataItemDataType::StorageCache, -1)), Ids());
        QVERIFY(dao->nextLocalDataItemId() > firstId + 1);
    }

    void serverProperties()
    {
        ServerPropertyDao* dao = storage().serverPropertyDao();
        // A type without a row is answered with a null property and no exception. In the cache run
        // this also means a null is asked for first, and the insert after it must be seen.
        QVERIFY(dao->findServerPropertyByServerPropertyType(ServerPropertyType::WebApiAccessTokens).isNull());
        dao->insertOrReplaceServerProperty(tokensProperty(1));
        QCOMPARE(dao->findServerPropertyByServerPropertyType(ServerPropertyType::WebApiAccessTokens).data(),
                 tokensProperty(1).data());
        // One property is kept per type, so this replaces the first. The loop checks it in the
        // open storage and again after the reopening.
        dao->insertOrReplaceServerProperty(tokensProperty(2));
        for (int pass = 0; pass < 2; ++pass) {
            if (pass == 1)
                m_backend->reopen();
            dao = storage().serverPropertyDao();
            const ServerProperty found = dao->findServerPropertyByServerPropertyType(ServerPropertyType::WebApiAccessTokens);
            QCOMPARE(found.type(), ServerPropertyType(ServerPropertyType::WebApiAccessTokens));
            QCOMPARE(found.data(), tokensProperty(2).data());
            QVERIFY(dao->findServerPropertyByServerPropertyType(ServerPropertyType::SmtpServerOptions).isNull());
        }
    }

    void aStepThatFailsPartWayThrowsAndLeavesNothingHeld_data()
    {
        QTest::addColumn<int>("read");
        // The row carries an index into the table and no copy of the entry. The test function
        // looks the entry up again, so a new read needs only its line in MultiRowReads.
        for (int i = 0; i < int(std::size(MultiRowReads)); ++i)
            QTest::newRow(MultiRowReads[i].name) << i;
    }

    void aStepThatFailsPartWayThrowsAndLeavesNothingHeld()
    {
        QFETCH(int, read);
        const MultiRowRead& multiRowRead = MultiRowReads[read];
        // Opened on a fresh copy, so the cache starts with nothing loaded and the read has to go
        // to the database, where it meets the failing table.
        m_backend = std::make_unique<Backend>(m_cached, everyKindOfRowFile());
        {
            // The file's path serves as the name of the storage's connection. The block around it
            // ends the failure: when the object goes, the table reads normally again for the two
            // reads below.
            FailingTable failing(m_backend->path(), QString::fromLatin1(multiRowRead.table), multiRowRead.passingRows);
            QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(QStringLiteral("injected step failure")));
            QString where;
            try {
                const QString answer = multiRowRead.read(storage());
                // An answer here means the failure was swallowed, and its text shows how much of
                // the result came through. QFAIL returns from the case, and the failing table is
                // still taken down on the way out.
                QFAIL(qPrintable(QStringLiteral("no StorageException; answered ") + answer));
            } catch (const StorageException& exception) {
                where = exception.where();
                QVERIFY2(exception.what().contains(QStringLiteral("injected step failure")), qPrintable(exception.what()));
            }
            // Makes sure the gate was reached, and that the case did not pass on some other error.
            QVERIFY(failing.hasFailed());
            // Through the cache, a read of one id at a time fails in a find of the same DAO.
            const QString sqlOperation = QString::fromLatin1(multiRowRead.sqlOperation);
            // The SQL run must name the operation itself, as in
            // storage_impl::TextMessageDaoImpl::issueChart: with the colon closing the name.
            // Without that colon, selectUserToRoomRelationsByRoomId would also accept the longer
            // selectUserToRoomRelationsByRoomIds. The cache run is held only to the class,
            // storage_impl::TextMessageDaoImpl:: in this example.
            const QString expectedWhere =
                QStringLiteral("storage_impl::")
                + (m_cached ? sqlOperation.section(QStringLiteral("::"), 0, 0) + QStringLiteral("::") : sqlOperation + ':');
            QVERIFY2(where.startsWith(expectedWhere), qPrintable(where));
            // Left out for the cache, which may get its answer by other statements than the entry
            // describes, so the number of rows before the failure is not settled there.
            if (!m_cached && multiRowRead.partWay)
                QVERIFY2(failing.rowsBeforeFailure() > 0, "the failure came at the first step");
        }
        // Read again once the table reads well: the whole answer, in both runs alike.
        note(QStringLiteral("answer"), multiRowRead.read(storage()));
        // The second read finds the cache filled by the first and must still agree with SQL. The
        // entry that marks messages read also changes rows, so its second answer is that of the
        // marked room.
        note(QStringLiteral("again"), multiRowRead.read(storage()));
    }

    // -- The cache alone --

    void readsAfterTheFirstLoadRunNoStatement()
    {
        if (!m_cached)
            QSKIP("cache only");
        addUsers({1, 2});
        addRooms({1, 2});
        storage().userToRoomRelationDao()->insertOrReplaceUserToRoomRelation(membership(1, 1));
        storage().userToRoomRelationDao()->insertOrReplaceUserToRoomRelation(membership(2, 1));
        storage().textMessageDao()->insertTextMessage(textMessage(1, 1, 1));
        storage().textMessageDao()->insertTextMessage(textMessage(2, 1, 1));
        storage().attachmentDao()->insertAttachment(attachment(1, 1, 1, 100));
        storage().attachmentUploadTaskDao()->insertOrReplaceAttachmentUploadTask(
            AttachmentUploadTask(1, "/up/1", AttachmentUploadTaskState::Active));
        storage().attachmentDownloadTaskDao()->insertOrReplaceAttachmentDownloadTask(
            AttachmentDownloadTask(1, "/down/1", AttachmentDownloadTaskState::Active));
        storage().serverPropertyDao()->insertOrReplaceServerProperty(tokensProperty(1));
        // The writes may have left things in memory. Reopening lets the first round below start
        // from the file, so it shows the loading and the second round shows what was kept.
        m_backend->reopen();

        // Run twice, and the second time must need no statement. A read added here has to be one
        // the cache can answer from memory, for unknown ids too: user 9 has no memberships and
        // attachment 2 no download task.
        const auto readEverything = [this] {
            UserDao* users = storage().userDao();
            users->findUserByUserId(1);
            users->findUserByUserName("user2");
            users->selectAllUsers();
            users->selectUsersByAdminRole(false);
            storage().roomDao()->findRoomByRoomId(2);
            storage().roomDao()->selectAllRooms();
            UserToRoomRelationDao* memberships = storage().userToRoomRelationDao();
            memberships->selectUserToRoomRelationsByUserId(1);
            memberships->selectUserToRoomRelationsByRoomId(1);
            memberships->selectUserToRoomRelationsByRoomIds(FlatSet<qint64>{1, 2});
            memberships->selectAllUserToRoomRelations();
            memberships->findUserToRoomRelationByUserIdAndRoomId(2, 1);
            memberships->userIdsByMutualRooms(1);
            memberships->userIdsByMutualRooms(9);
            storage().attachmentDao()->findAttachmentByAttachmentId(1);
            storage().attachmentDao()->selectAttachmentsByTextMessageId(1);
            // A message without attachments: the empty list is remembered too.
            storage().attachmentDao()->selectAttachmentsByTextMessageId(2);
            storage().attachmentDao()->attachmentIdToLastModifiedMap(1);
            storage().attachmentDao()->attachmentSummaryChecksumByRoomId(1, 10);
            storage().attachmentUploadTaskDao()->findAttachmentUploadTaskByAttachmentId(1);
            storage().attachmentUploadTaskDao()->selectAllAttachmentUploadTasks();
            storage().attachmentDownloadTaskDao()->findAttachmentDownloadTaskByAttachmentId(2);
            storage().attachmentDownloadTaskDao()->selectAllAttachmentDownloadTasks();
            storage().serverPropertyDao()->findServerPropertyByServerPropertyType(ServerPropertyType::WebApiAccessTokens);
            // A type without a row is remembered as the null property.
            storage().serverPropertyDao()->findServerPropertyByServerPropertyType(ServerPropertyType::SmtpServerOptions);
        };
        // Made after the reopening, as it follows the statements of the connection now open on
        // this path.
        SqlStatementLog log(m_backend->path());
        readEverything();
        // Shows that the log does see the storage's statements; without this an empty log after
        // the second round would prove nothing.
        QVERIFY(!log.statements().isEmpty());
        log.clear();
        readEverything();
        QVERIFY2(log.statements().isEmpty(), qPrintable(log.statements().join("\n")));

        // Pictures and local data items are always read from the database.
        storage().userPictureDao()->findUserPictureByUserId(1);
        storage().localDataItemDao()->findLocalDataItemByLocalDataItemId(1);
        // One statement for each of the two finds, though neither the picture nor the item exists.
        // The log was empty before them, so both counts are theirs.
        QCOMPARE(log.statements().size(), 2);
    }

    void attachmentMapHoldsTheMostRecent1024()
    {
        if (!m_cached)
            QSKIP("cache only");
        addUsers({1});
        addRooms({1});
        storage().textMessageDao()->insertTextMessage(textMessage(1, 1, 1));
        AttachmentDao* dao = storage().attachmentDao();
        // One more than the bound, so the last one read has to push another out.
        for (qint64 id = 1; id <= 1025; ++id)
            dao->insertAttachment(attachment(id, 1, 1, id));
        // A write never puts the attachment into memory.
        QCOMPARE(hashSizeOf(dao), 0);

        SqlStatementLog log(m_backend->path());
        // Counts the statements of a single find: 0 when it was answered from memory and 1 when it
        // was read. An attachment that is not found gives -1, so it cannot pass for one held in
        // memory.
        const auto statementsOfFind = [&](qint64 id) {
            log.clear();
            const Attachment found = dao->findAttachmentByAttachmentId(id);
            return found.isNull() ? -1 : int(log.statements().size());
        };
        // Reads 1 to 1024 once in order, which fills the map to its bound and leaves 1 as the
        // least recently used.
        for (qint64 id = 1; id <= 1024; ++id)
            QCOMPARE(statementsOfFind(id), 1);
        QCOMPARE(hashSizeOf(dao), 1024);
        QCOMPARE(statementsOfFind(1), 0); // now the most recent; 2 is the least recent
        // The map is full, so taking 1025 in costs one entry. The read of 1 just before moved it
        // to the front, and 2 goes instead.
        QCOMPARE(statementsOfFind(1025), 1);
        QCOMPARE(hashSizeOf(dao), 1024);
        QCOMPARE(statementsOfFind(1), 0);
        // Answered from memory, and moved to the front by it. That leaves 4 as the least recent,
        // which is why reading 2 next pushes out 4 and not 3.
        QCOMPARE(statementsOfFind(3), 0);
        QCOMPARE(statementsOfFind(2), 1); // evicted by 1025, read again (and 4 goes)
        // Gone since 2 came back, so it is read again and pushes out 5. The select by ids further
        // down relies on 5 being absent.
        QCOMPARE(statementsOfFind(4), 1);
        QCOMPARE(hashSizeOf(dao), 1024);

        // An id that is not stored is not remembered: the database is asked every time.
        for (int i = 0; i < 2; ++i) {
            log.clear();
            QVERIFY(dao->findAttachmentByAttachmentId(5000).isNull());
            QCOMPARE(log.statements().size(), 1);
        }
        // selectAttachmentsByAttachmentIds reads only the ids it does not hold.
        log.clear();
        QCOMPARE(idsOf(dao->selectAttachmentsByAttachmentIds(FlatSet<qint64>{1, 5, 5000})), (Ids{1, 5}));
        // Attachment 1 is in memory, while 5 was pushed out and 5000 is not stored, so two ids are
        // left to ask for, at one statement each.
        QCOMPARE(log.statements().size(), 2);
    }

    void writesDropWhatTheyMakeStale()
    {
        if (!m_cached)
            QSKIP("cache only");
        addUsers({1});
        addRooms({1, 2});
        storage().textMessageDao()->insertTextMessage(textMessage(1, 1, 1));
        storage().textMessageDao()->insertTextMessage(textMessage(2, 1, 2));
        AttachmentDao* attachments = storage().attachmentDao();
        attachments->insertAttachment(attachment(1, 1, 1, 100));
        ServerPropertyDao* properties = storage().serverPropertyDao();
        properties->insertOrReplaceServerProperty(tokensProperty(1));
        // Starts after the setup, so the inserts above do not count as reads.
        SqlStatementLog log(m_backend->path());

        // The message's attachment list is read again after an attachment of it was written.
        QCOMPARE(idsOf(attachments->selectAttachmentsByTextMessageId(1)), (Ids{1}));
        // The list was read just before and is held by now. An insert that left it in place would
        // make the next read answer with attachment 1 alone.
        attachments->insertAttachment(attachment(2, 1, 1, 200));
        log.clear();
        QCOMPARE(idsOf(attachments->selectAttachmentsByTextMessageId(1)), (Ids{1, 2}));
        QVERIFY(!log.statements().isEmpty());

        // A room's checksum is kept through writes in other rooms and recomputed after one in it.
        const QByteArray before = attachments->attachmentSummaryChecksumByRoomId(1, 10);
        // Attachment 3 belongs to message 2 in room 2, so room 1 must answer the same checksum as
        // before.
        attachments->insertAttachment(attachment(3, 2, 2, 300));
        QCOMPARE(attachments->attachmentSummaryChecksumByRoomId(1, 10), before);
        // Only the time and not the set of ids changes, from 200 to 250. The checksum has to
        // follow, and the map below must show the new time as well.
        attachments->updateAttachment(attachment(2, 1, 1, 250));
        const QByteArray after = attachments->attachmentSummaryChecksumByRoomId(1, 10);
        QVERIFY(after != before);
        QCOMPARE(IdToTime(attachments->attachmentIdToLastModifiedMap(1)), (IdToTime{{1, 100}, {2, 250}}));

        // Any property write forgets every remembered type.
        properties->findServerPropertyByServerPropertyType(ServerPropertyType::WebApiAccessTokens);
        // There is no row of this type, so what is remembered is the null property. The next find
        // of it runs no statement, which proves it was held before the write.
        properties->findServerPropertyByServerPropertyType(ServerPropertyType::SmtpServerOptions);
        log.clear();
        properties->findServerPropertyByServerPropertyType(ServerPropertyType::SmtpServerOptions);
        QCOMPARE(log.statements().size(), 0);
        // Writes the other type, with the same data as before, and still the remembered null of
        // SmtpServerOptions goes: its next find runs one statement again.
        properties->insertOrReplaceServerProperty(tokensProperty(1));
        log.clear();
        properties->findServerPropertyByServerPropertyType(ServerPropertyType::SmtpServerOptions);
        QCOMPARE(log.statements().size(), 1);
    }

    void tasksComeSortedByAttachmentId()
    {
        if (!m_cached)
            QSKIP("cache only");
        addUsers({1});
        addRooms({1});
        storage().textMessageDao()->insertTextMessage(textMessage(1, 1, 1));
        for (qint64 id : {1, 2, 3})
            storage().attachmentDao()->insertAttachment(attachment(id, 1, 1, 100));
        AttachmentUploadTaskDao* uploads = storage().attachmentUploadTaskDao();
        AttachmentDownloadTaskDao* downloads = storage().attachmentDownloadTaskDao();
        // Reading the empty lists first makes the cache hold them, so the writes that follow have
        // to enter tasks into lists already loaded. Without this the first read could simply take
        // them from the database in order.
        QCOMPARE(uploads->selectAllAttachmentUploadTasks().size(), 0);
        QCOMPARE(downloads->selectAllAttachmentDownloadTasks().size(), 0);
        for (qint64 id : {3, 1, 2}) {
            uploads->insertOrReplaceAttachmentUploadTask(AttachmentUploadTask(id, "/up", AttachmentUploadTaskState::Active));
            downloads->insertOrReplaceAttachmentDownloadTask(
                AttachmentDownloadTask(id, "/down", AttachmentDownloadTaskState::Active));
        }
        SqlStatementLog log(m_backend->path());
        // The tasks were written as 3, 1, 2. The log stays empty through both reads, so the order
        // comes from the cache itself and not from a sorted query.
        QCOMPARE(idsInOrderOf(uploads->selectAllAttachmentUploadTasks()), (Ids{1, 2, 3}));
        QCOMPARE(idsInOrderOf(downloads->selectAllAttachmentDownloadTasks()), (Ids{1, 2, 3}));
        QCOMPARE(log.statements().size(), 0);
    }
};

KORVEL_TEST_CLASS(tst_DaoBehaviour)
#include "tst_daobehaviour.moc"
