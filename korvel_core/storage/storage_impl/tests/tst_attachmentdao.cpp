// The attachment DAO and the two transfer task DAOs on a real SQLite file: stored forms, the
// foreign keys between messages, attachments and tasks, lookups, maps and summary checksums.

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

#include <QCryptographicHash>
#include <QRegularExpression>
#include <QTest>
#include <QtEndian>

#include <memory>

using storage_test::DaoFixture;
using storage_test::idsOf;
using storage_test::textMessage;

using IdToTime = QMap<qint64, qint64>;

namespace
{
constexpr qint64 Author = 5;
constexpr qint64 OtherAuthor = 6;
constexpr qint64 Room = 1;
constexpr qint64 OtherRoom = 2;

Attachment attachment(qint64 attachmentId, qint64 textMessageId, qint64 roomId, qint64 lastModifiedUtcMillis = 100,
                      const QString& fileName = QStringLiteral("file.txt"))
{
    AttachmentProperties properties;
    properties.setHasThumbnail(true);
    return Attachment(attachmentId, textMessageId, roomId, AttachmentState::ReadyForDownloadFromServerToClient,
                      fileName, 1234, QByteArray(20, '\x5a'), properties, 50, lastModifiedUtcMillis);
}

QList<qint64> idsOf(const AttachmentSet& attachments)
{
    QList<qint64> ids;
    for (const Attachment& item : attachments.list())
        ids.append(item.attachmentId());
    return ids;
}

QByteArray sha1(const QByteArray& bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha1);
}

QByteArray entryBytes(qint64 id, qint64 lastModifiedUtcMillis)
{
    QByteArray bytes(16, Qt::Uninitialized);
    qToLittleEndian(id, bytes.data());
    qToLittleEndian(lastModifiedUtcMillis, bytes.data() + 8);
    return bytes;
}
}

class tst_AttachmentDao : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<DaoFixture> m_fixture;

    AttachmentDao* dao() { return m_fixture->storage().attachmentDao(); }
    AttachmentUploadTaskDao* uploads() { return m_fixture->storage().attachmentUploadTaskDao(); }
    AttachmentDownloadTaskDao* downloads() { return m_fixture->storage().attachmentDownloadTaskDao(); }

    QList<qint64> remainingIds()
    {
        QList<qint64> ids;
        for (const QStringList& row : m_fixture->rows("SELECT ATTACHMENT_ID FROM ATTACHMENT ORDER BY ATTACHMENT_ID"))
            ids.append(row.first().toLongLong());
        return ids;
    }

    template <typename Operation>
    void expectForeignKeyFailure(const QString& where, Operation operation)
    {
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("FOREIGN KEY constraint failed"));
        try {
            operation();
            QFAIL("no StorageException");
        } catch (const StorageException& exception) {
            QVERIFY2(exception.where().startsWith(where + ":"), qPrintable(exception.where()));
        }
    }

private Q_SLOTS:
    void init()
    {
        m_fixture = std::make_unique<DaoFixture>();
        for (qint64 user : {Author, OtherAuthor})
            m_fixture->addUser(user);
        for (qint64 room : {Room, OtherRoom})
            m_fixture->addRoom(room);
        TextMessageDao* messages = m_fixture->storage().textMessageDao();
        messages->insertTextMessage(textMessage(1, Author, Room));
        messages->insertTextMessage(textMessage(2, OtherAuthor, Room));
        messages->insertTextMessage(textMessage(3, Author, OtherRoom));
    }

    void cleanup() { m_fixture.reset(); }

    void storedFormAndRoundTrip()
    {
        const Attachment stored = attachment(1, 1, Room, 100, QStringLiteral("Ünïcode.pdf"));
        dao()->insertAttachment(stored);
        const Attachment blank(2, 1, Room, AttachmentState::Initial, QString(), 0, QByteArray(), AttachmentProperties(),
                               1, 1);
        dao()->insertAttachment(blank);
        QCOMPARE(dao()->findAttachmentByAttachmentId(1), stored);
        QCOMPARE(dao()->findAttachmentByAttachmentId(2), blank);
        QCOMPARE(m_fixture->rows("SELECT typeof(FILE_NAME), typeof(FILE_CHECKSUM), typeof(PROPERTIES) FROM ATTACHMENT "
                                 "ORDER BY ATTACHMENT_ID"),
                 (QList<QStringList>{{"text", "blob", "blob"}, {"null", "null", "blob"}}));
        QVERIFY(dao()->findAttachmentByAttachmentId(3).isNull());
        QCOMPARE(dao()->attachmentCount(), qint64(2));
        QCOMPARE(dao()->nextAttachmentId(), qint64(1));
    }

    void unexpectedStateIsLoggedAndReplaced()
    {
        dao()->insertAttachment(attachment(1, 1, Room));
        m_fixture->exec("UPDATE ATTACHMENT SET ATTACHMENT_STATE = 3");
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("Unexpected intValue: 3"));
        QCOMPARE(dao()->findAttachmentByAttachmentId(1).attachmentState(), AttachmentState(AttachmentState::Initial));
    }

    void writesAndTheirFailures()
    {
        dao()->insertAttachment(attachment(1, 1, Room));
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("UNIQUE constraint failed"));
        QVERIFY_THROWS_EXCEPTION(StorageException, dao()->insertAttachment(attachment(1, 2, Room)));
        expectForeignKeyFailure("storage_impl::AttachmentDaoImpl::insertAttachment",
                                [&] { dao()->insertAttachment(attachment(2, 99, Room)); });
        expectForeignKeyFailure("storage_impl::AttachmentDaoImpl::updateAttachment",
                                [&] { dao()->updateAttachment(attachment(1, 1, 99)); });
        dao()->updateAttachment(attachment(7, 1, Room)); // missing: nothing happens
        Attachment changed = attachment(1, 2, Room, 300, "renamed");
        changed.setAttachmentState(AttachmentState::UploadFromClientToServerFailed);
        dao()->updateAttachment(changed);
        QCOMPARE(dao()->findAttachmentByAttachmentId(1), changed);
        QCOMPARE(remainingIds(), (QList<qint64>{1}));
    }

    void messagesWithAttachmentsCannotBeDeleted()
    {
        dao()->insertAttachment(attachment(1, 1, Room));
        dao()->insertAttachment(attachment(2, 1, Room));
        TextMessageDao* messages = m_fixture->storage().textMessageDao();
        expectForeignKeyFailure("storage_impl::TextMessageDaoImpl::deleteTextMessageByTextMessageId",
                                [&] { messages->deleteTextMessageByTextMessageId(1); });
        dao()->deleteAttachmentsByTextMessageId(1);
        messages->deleteTextMessageByTextMessageId(1);
        QVERIFY(messages->findTextMessageByTextMessageId(1).isNull());
    }

    void selectionsAndDeletions()
    {
        dao()->insertAttachment(attachment(1, 1, Room));
        dao()->insertAttachment(attachment(2, 2, Room));
        dao()->insertAttachment(attachment(3, 3, OtherRoom));
        dao()->insertAttachment(attachment(4, 1, Room));
        QCOMPARE(idsOf(dao()->selectAttachmentsByTextMessageId(1)), (QList<qint64>{1, 4}));
        QCOMPARE(idsOf(dao()->selectAttachmentsByTextMessageId(3)), (QList<qint64>{3}));
        QCOMPARE(idsOf(dao()->selectAttachmentsByTextMessageId(9)), QList<qint64>());
        QCOMPARE(idsOf(dao()->selectAttachmentsByAttachmentIds({7, 3, 5, 1})), (QList<qint64>{1, 3}));
        QCOMPARE(idsOf(dao()->selectAttachmentsByAttachmentIds({})), QList<qint64>());
        // Author wrote messages 1 (Room) and 3 (OtherRoom): attachments of both rooms.
        QCOMPARE(idsOf(dao()->attachmentIdsByUserId(Author)), (QList<qint64>{1, 3, 4}));

        dao()->deleteAttachmentsByUserId(Author);
        QCOMPARE(remainingIds(), (QList<qint64>{2}));
        dao()->insertAttachment(attachment(5, 3, OtherRoom));
        dao()->deleteAttachmentsByRoomId(Room);
        QCOMPARE(remainingIds(), (QList<qint64>{5}));
        dao()->deleteAttachmentByAttachmentId(5);
        dao()->deleteAttachmentByAttachmentId(5);
        QCOMPARE(dao()->attachmentCount(), qint64(0));
    }

    void mapsAndChecksums()
    {
        QCOMPARE(dao()->attachmentSummaryChecksumByRoomId(Room, 2), sha1(QByteArray()));
        dao()->insertAttachment(attachment(10, 1, Room, 110));
        dao()->insertAttachment(attachment(12, 1, Room, 120));
        dao()->insertAttachment(attachment(20, 2, Room, 200));
        dao()->insertAttachment(attachment(11, 3, OtherRoom, 111));
        QCOMPARE(IdToTime(dao()->attachmentIdToLastModifiedMap(Room)),
                 (IdToTime{{10, 110}, {12, 120}, {20, 200}}));
        QCOMPARE(IdToTime(dao()->attachmentIdToLastModifiedMap(Room, EntityIdRange(10, 20))),
                 (IdToTime{{10, 110}, {12, 120}, {20, 200}}));
        QCOMPARE(IdToTime(dao()->attachmentIdToLastModifiedMap(Room, EntityIdRange(11, 19))),
                 (IdToTime{{12, 120}}));
        const QByteArray twoPages =
            sha1(sha1(entryBytes(10, 110) + entryBytes(12, 120)) + sha1(entryBytes(20, 200)));
        QCOMPARE(dao()->attachmentSummaryChecksumByRoomId(Room, 2), twoPages);
        QVERIFY(dao()->attachmentSummaryChecksumByRoomId(Room, 3) != twoPages);
    }

    void uploadTasks()
    {
        dao()->insertAttachment(attachment(1, 1, Room));
        QVERIFY(uploads()->findAttachmentUploadTaskByAttachmentId(1).isNull());
        QVERIFY(uploads()->selectAllAttachmentUploadTasks().isEmpty());
        uploads()->insertOrReplaceAttachmentUploadTask(AttachmentUploadTask(1, "/tmp/a", AttachmentUploadTaskState::Active));
        const AttachmentUploadTask second(1, "/tmp/b", AttachmentUploadTaskState::Paused);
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
        dao()->insertAttachment(attachment(1, 1, Room));
        dao()->insertAttachment(attachment(2, 1, Room));
        const AttachmentDownloadTask first(1, QString(), AttachmentDownloadTaskState::Completed);
        const AttachmentDownloadTask second(2, "/tmp/d", AttachmentDownloadTaskState::Paused);
        downloads()->insertOrReplaceAttachmentDownloadTask(first);
        downloads()->insertOrReplaceAttachmentDownloadTask(second);
        QCOMPARE(downloads()->findAttachmentDownloadTaskByAttachmentId(1), first);
        QCOMPARE(downloads()->selectAllAttachmentDownloadTasks().size(), 2);

        m_fixture->exec("UPDATE ATTACHMENT_DOWNLOAD_TASK SET STATE = 9 WHERE ATTACHMENT_ID = 2");
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("9"));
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

QTEST_GUILESS_MAIN(tst_AttachmentDao)
#include "tst_attachmentdao.moc"
