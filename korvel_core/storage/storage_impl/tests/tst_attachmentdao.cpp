// The attachment DAO and the two transfer task DAOs on a real SQLite file: stored forms, the
// foreign keys between messages, attachments and tasks, lookups, maps and summary checksums.

#include <test_support/TestMain.h>

#include "DaoTestSupport.h"
#include "StorageTestSupport.h"

#include <storage/AttachmentDao.h>
#include <storage/AttachmentDownloadTaskDao.h>
#include <storage/AttachmentUploadTaskDao.h>
#include <storage/StorageException.h>
#include <storage/TextMessageDao.h>

#include <persistent_data_entities/Attachment.h>
#include <persistent_data_entities/AttachmentDownloadTask.h>
#include <persistent_data_entities/AttachmentSet.h>
#include <persistent_data_entities/AttachmentUploadTask.h>
#include <persistent_data_entities/EntityIdRange.h>
#include <persistent_data_entities/EntityIdToLastModifiedMap.h>

#include <QRegularExpression>
#include <QTest>

#include <memory>

using storage_test::DaoFixture;
using storage_test::entryBytes;
using storage_test::idsOf;
using storage_test::sha1;
using storage_test::textMessage;

using IdToTime = QMap<qint64, qint64>;

namespace
{
// Ids of the users and rooms that init() creates. Attachments are held to them by foreign keys, so
// a test that wants a failure uses an id outside them, such as room 99.
constexpr qint64 kAuthor = 5;
constexpr qint64 kOtherAuthor = 6;
constexpr qint64 kRoom = 1;
constexpr qint64 kOtherRoom = 2;

// Everything except the ids, the time and the file name is fixed, so two calls with equal
// arguments give equal entities and a test can build its expected value anew.
Attachment attachment(qint64 attachmentId, qint64 textMessageId, qint64 roomId, qint64 lastModifiedUtcMillis = 100,
                      const QString& fileName = QStringLiteral("file.txt"))
{
    AttachmentProperties properties;
    properties.setHasThumbnail(true);
    return Attachment(attachmentId, textMessageId, roomId, AttachmentState::ReadyForDownloadFromServerToClient,
                      fileName, 1234, QByteArray(20, '\x5a'), properties, 50, lastModifiedUtcMillis);
}

// Keeps the order in which the set lists its items and does not sort, so the comparisons below
// check that order as well as the contents.
QList<qint64> idsOf(const AttachmentSet& attachments)
{
    QList<qint64> ids;
    for (const Attachment& item : attachments.list())
        ids.append(item.attachmentId());
    return ids;
}
}

class tst_AttachmentDao : public QObject
{
    Q_OBJECT

private:
    // Built anew by init() and dropped by cleanup() around each test function, so ids and counters
    // start over and tests may reuse the same ids.
    std::unique_ptr<DaoFixture> m_fixture;

    // The DAOs are fetched from the current storage at each call and not kept, because a stored
    // pointer would belong to the fixture of an earlier test.
    AttachmentDao* dao() { return m_fixture->storage().attachmentDao(); }
    AttachmentUploadTaskDao* uploads() { return m_fixture->storage().attachmentUploadTaskDao(); }
    AttachmentDownloadTaskDao* downloads() { return m_fixture->storage().attachmentDownloadTaskDao(); }

    // Reads the table with plain SQL, so that a check after a deletion does not rest on the DAO's
    // own selections.
    QList<qint64> remainingIds()
    {
        QList<qint64> ids;
        for (const QStringList& row : m_fixture->rows("SELECT ATTACHMENT_ID FROM ATTACHMENT ORDER BY ATTACHMENT_ID"))
            ids.append(row.first().toLongLong());
        return ids;
    }

    // Expects two things of the operation: a critical log line about the foreign key and a
    // StorageException whose where() names the DAO method. QFAIL and QVERIFY2 return from this
    // helper only, so after a failure here the calling test still runs its next lines.
    template <typename Operation>
    void expectForeignKeyFailure(const QString& where, Operation operation)
    {
        // Must be set up before the operation runs; a registered message that never arrives fails
        // the test as well.
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("FOREIGN KEY constraint failed"));
        try {
            operation();
            QFAIL("no StorageException");
        } catch (const StorageException& exception) {
            // The added colon ends the method name, so a longer name that merely begins with
            // `where` does not pass.
            QVERIFY2(exception.where().startsWith(where + ":"), qPrintable(exception.where()));
        }
    }

private Q_SLOTS:
    void init()
    {
        m_fixture = std::make_unique<DaoFixture>();
        // Users and rooms come first, so that the messages below refer to rows that exist.
        for (qint64 user : {kAuthor, kOtherAuthor})
            m_fixture->addUser(user);
        for (qint64 room : {kRoom, kOtherRoom})
            m_fixture->addRoom(room);
        TextMessageDao* messages = m_fixture->storage().textMessageDao();
        // The spread separates selection by author from selection by room: kAuthor has messages 1
        // and 3 in two rooms, while kRoom has messages 1 and 2 from two authors.
        messages->insertTextMessage(textMessage(1, kAuthor, kRoom));
        messages->insertTextMessage(textMessage(2, kOtherAuthor, kRoom));
        messages->insertTextMessage(textMessage(3, kAuthor, kOtherRoom));
    }

    void cleanup() { m_fixture.reset(); }

    void storedFormAndRoundTrip()
    {
        const Attachment stored = attachment(1, 1, kRoom, 100, QStringLiteral("Ünïcode.pdf"));
        dao()->insertAttachment(stored);
        // The other extreme of a row: a null name, no checksum and default properties have to come
        // back equal too.
        const Attachment blank(2, 1, kRoom, AttachmentState::Initial, QString(), 0, QByteArray(), AttachmentProperties(),
                               1, 1);
        dao()->insertAttachment(blank);
        QCOMPARE(dao()->findAttachmentByAttachmentId(1), stored);
        QCOMPARE(dao()->findAttachmentByAttachmentId(2), blank);
        // The round trip cannot show how a value is stored. A null name and an empty checksum
        // become NULL, whereas default properties are still written as a blob.
        QCOMPARE(m_fixture->rows("SELECT typeof(FILE_NAME), typeof(FILE_CHECKSUM), typeof(PROPERTIES) FROM ATTACHMENT "
                                 "ORDER BY ATTACHMENT_ID"),
                 (QList<QStringList>{{"text", "blob", "blob"}, {"null", "null", "blob"}}));
        QVERIFY(dao()->findAttachmentByAttachmentId(3).isNull());
        QCOMPARE(dao()->attachmentCount(), qint64(2));
        // Still 1 although rows 1 and 2 exist: the next id is not derived from the ids in the
        // table, so inserting ids of one's own does not move it.
        QCOMPARE(dao()->nextAttachmentId(), qint64(1));
    }

    void unexpectedStateIsLoggedAndReplaced()
    {
        dao()->insertAttachment(attachment(1, 1, kRoom));
        // Plain SQL plants a number that reading does not accept as a state. The read then logs it
        // and yields Initial instead of throwing.
        m_fixture->exec("UPDATE ATTACHMENT SET ATTACHMENT_STATE = 3");
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("Unexpected intValue: 3"));
        QCOMPARE(dao()->findAttachmentByAttachmentId(1).attachmentState(), AttachmentState(AttachmentState::Initial));
    }

    void writesAndTheirFailures()
    {
        dao()->insertAttachment(attachment(1, 1, kRoom));
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("UNIQUE constraint failed"));
        // Message 2 exists, so the only clash is the attachment id 1, which is already taken.
        QVERIFY_THROWS_EXCEPTION(StorageException, dao()->insertAttachment(attachment(1, 2, kRoom)));
        expectForeignKeyFailure("storage_impl::AttachmentDaoImpl::insertAttachment",
                                [&] { dao()->insertAttachment(attachment(2, 99, kRoom)); });
        expectForeignKeyFailure("storage_impl::AttachmentDaoImpl::updateAttachment",
                                [&] { dao()->updateAttachment(attachment(1, 1, 99)); });
        dao()->updateAttachment(attachment(7, 1, kRoom)); // missing: nothing happens
        // Differs from the stored row in message, time, name and state at once, which shows that
        // an update writes all of these and not just the state.
        Attachment changed = attachment(1, 2, kRoom, 300, "renamed");
        changed.setAttachmentState(AttachmentState::UploadFromClientToServerFailed);
        dao()->updateAttachment(changed);
        QCOMPARE(dao()->findAttachmentByAttachmentId(1), changed);
        // The two refused inserts and the update of the missing id 7 must not have left a row
        // behind.
        QCOMPARE(remainingIds(), (QList<qint64>{1}));
    }

    void messagesWithAttachmentsCannotBeDeleted()
    {
        dao()->insertAttachment(attachment(1, 1, kRoom));
        dao()->insertAttachment(attachment(2, 1, kRoom));
        TextMessageDao* messages = m_fixture->storage().textMessageDao();
        // Deleting a message does not cascade to its attachments; the caller has to remove them
        // first.
        expectForeignKeyFailure("storage_impl::TextMessageDaoImpl::deleteTextMessageByTextMessageId",
                                [&] { messages->deleteTextMessageByTextMessageId(1); });
        // Takes both attachments in one call; a single one left over would still block the
        // deletion of the message.
        dao()->deleteAttachmentsByTextMessageId(1);
        messages->deleteTextMessageByTextMessageId(1);
        QVERIFY(messages->findTextMessageByTextMessageId(1).isNull());
    }

    void selectionsAndDeletions()
    {
        dao()->insertAttachment(attachment(1, 1, kRoom));
        dao()->insertAttachment(attachment(2, 2, kRoom));
        dao()->insertAttachment(attachment(3, 3, kOtherRoom));
        dao()->insertAttachment(attachment(4, 1, kRoom));
        QCOMPARE(idsOf(dao()->selectAttachmentsByTextMessageId(1)), (QList<qint64>{1, 4}));
        QCOMPARE(idsOf(dao()->selectAttachmentsByTextMessageId(3)), (QList<qint64>{3}));
        QCOMPARE(idsOf(dao()->selectAttachmentsByTextMessageId(9)), QList<qint64>());
        // The ids are given out of order and 7 and 5 do not exist: unknown ids are skipped without
        // an error and the result is in id order.
        QCOMPARE(idsOf(dao()->selectAttachmentsByAttachmentIds({7, 3, 5, 1})), (QList<qint64>{1, 3}));
        // An empty id list selects nothing, not everything.
        QCOMPARE(idsOf(dao()->selectAttachmentsByAttachmentIds({})), QList<qint64>());
        // Author wrote messages 1 (Room) and 3 (OtherRoom): attachments of both rooms.
        QCOMPARE(idsOf(dao()->attachmentIdsByUserId(kAuthor)), (QList<qint64>{1, 3, 4}));

        // The user is matched through the author of the message: 1 and 4 go with message 1, 3 goes
        // with message 3, and 2 stays because kOtherAuthor wrote message 2.
        dao()->deleteAttachmentsByUserId(kAuthor);
        QCOMPARE(remainingIds(), (QList<qint64>{2}));
        // Gives the deletion by room a row in the other room that it has to spare.
        dao()->insertAttachment(attachment(5, 3, kOtherRoom));
        dao()->deleteAttachmentsByRoomId(kRoom);
        QCOMPARE(remainingIds(), (QList<qint64>{5}));
        dao()->deleteAttachmentByAttachmentId(5);
        // Deleting an id that is already gone is not an error.
        dao()->deleteAttachmentByAttachmentId(5);
        QCOMPARE(dao()->attachmentCount(), qint64(0));
    }

    void mapsAndChecksums()
    {
        // Without attachments there are no page hashes to join, so the result is the SHA-1 of
        // empty input.
        QCOMPARE(dao()->attachmentSummaryChecksumByRoomId(kRoom, 2), sha1(QByteArray()));
        dao()->insertAttachment(attachment(10, 1, kRoom, 110));
        dao()->insertAttachment(attachment(12, 1, kRoom, 120));
        dao()->insertAttachment(attachment(20, 2, kRoom, 200));
        // Id 11 lies between 10 and 12 but in the other room, so a missing room filter would show
        // in both the maps and the checksum.
        dao()->insertAttachment(attachment(11, 3, kOtherRoom, 111));
        QCOMPARE(IdToTime(dao()->attachmentIdToLastModifiedMap(kRoom)),
                 (IdToTime{{10, 110}, {12, 120}, {20, 200}}));
        // Both ends of the range are inclusive: 10 and 20 are in the result.
        QCOMPARE(IdToTime(dao()->attachmentIdToLastModifiedMap(kRoom, EntityIdRange(10, 20))),
                 (IdToTime{{10, 110}, {12, 120}, {20, 200}}));
        // From 11 to 19 only 12 is left, as 10 and 20 lie outside and 11 belongs to the other
        // room.
        QCOMPARE(IdToTime(dao()->attachmentIdToLastModifiedMap(kRoom, EntityIdRange(11, 19))),
                 (IdToTime{{12, 120}}));
        // With two entries a page, 10 and 12 form the first page and 20 the second. Each page is
        // hashed, and the hash of the joined page hashes is the summary.
        const QByteArray twoPages =
            sha1(sha1(entryBytes(10, 110) + entryBytes(12, 120)) + sha1(entryBytes(20, 200)));
        QCOMPARE(dao()->attachmentSummaryChecksumByRoomId(kRoom, 2), twoPages);
        // Three entries a page put all of them into one page, so the same rows give another value.
        // Summaries can be compared only when the page size is the same.
        QVERIFY(dao()->attachmentSummaryChecksumByRoomId(kRoom, 3) != twoPages);
    }

    void uploadTasks()
    {
        dao()->insertAttachment(attachment(1, 1, kRoom));
        QVERIFY(uploads()->findAttachmentUploadTaskByAttachmentId(1).isNull());
        QVERIFY(uploads()->selectAllAttachmentUploadTasks().isEmpty());
        uploads()->insertOrReplaceAttachmentUploadTask(AttachmentUploadTask(1, "/tmp/a", AttachmentUploadTaskState::Active));
        const AttachmentUploadTask second(1, "/tmp/b", AttachmentUploadTaskState::Paused);
        // Same attachment id as the task before: the row is replaced, so the list below holds
        // `second` alone.
        uploads()->insertOrReplaceAttachmentUploadTask(second);
        QCOMPARE(uploads()->selectAllAttachmentUploadTasks(), QList<AttachmentUploadTask>{second});
        QCOMPARE(uploads()->findAttachmentUploadTaskByAttachmentId(1), second);
        expectForeignKeyFailure("storage_impl::AttachmentUploadTaskDaoImpl::insertOrReplaceAttachmentUploadTask", [&] {
            uploads()->insertOrReplaceAttachmentUploadTask(AttachmentUploadTask(9, "/x", AttachmentUploadTaskState::Active));
        });
        uploads()->deleteAttachmentUploadTaskByAttachmentId(1);
        uploads()->deleteAttachmentUploadTaskByAttachmentId(1);
        QVERIFY(uploads()->selectAllAttachmentUploadTasks().isEmpty());
    }

    void downloadTasks()
    {
        dao()->insertAttachment(attachment(1, 1, kRoom));
        dao()->insertAttachment(attachment(2, 1, kRoom));
        // The null path checks that a task without a file path survives the round trip.
        const AttachmentDownloadTask first(1, QString(), AttachmentDownloadTaskState::Completed);
        const AttachmentDownloadTask second(2, "/tmp/d", AttachmentDownloadTaskState::Paused);
        downloads()->insertOrReplaceAttachmentDownloadTask(first);
        downloads()->insertOrReplaceAttachmentDownloadTask(second);
        QCOMPARE(downloads()->findAttachmentDownloadTaskByAttachmentId(1), first);
        QCOMPARE(downloads()->selectAllAttachmentDownloadTasks().size(), 2);

        m_fixture->exec("UPDATE ATTACHMENT_DOWNLOAD_TASK SET STATE = 9 WHERE ATTACHMENT_ID = 2");
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("9"));
        // The fallback is Active, although the task was written as Paused: an unreadable state
        // does not bring back the earlier one.
        QCOMPARE(downloads()->findAttachmentDownloadTaskByAttachmentId(2).state(),
                 AttachmentDownloadTaskState(AttachmentDownloadTaskState::Active));

        // A task pins its attachment until the task goes.
        expectForeignKeyFailure("storage_impl::AttachmentDaoImpl::deleteAttachmentByAttachmentId",
                                [&] { dao()->deleteAttachmentByAttachmentId(1); });
        downloads()->deleteAttachmentDownloadTaskByAttachmentId(1);
        dao()->deleteAttachmentByAttachmentId(1);
        QVERIFY(dao()->findAttachmentByAttachmentId(1).isNull());
    }
};

KORVEL_TEST_CLASS(tst_AttachmentDao)
#include "tst_attachmentdao.moc"
