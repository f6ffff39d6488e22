// The attachment file store on real files below a temporary storage folder, under a real server
// core and engine: the hashed paths, the append codes, reads, whole-file writes, copies and
// thumbnails, removal with pruning (also on engine events), the modes, the idle release and the
// server's checksum check on the real hashing worker.

#include "TestServerCertificate.h"

#include <attachment_file_storage/AttachmentFileStorage.h>
#include <attachment_file_storage/impl/AttachmentFileStorageImpl.h>
#include <attachment_file_storage/impl/AttachmentFilePool.h>

#include <korvel_server_core/KorvelServer.h>

#include <engine/AttachmentEngine.h>
#include <engine/Engine.h>
#include <engine/RoomEngine.h>
#include <engine/ServerPropertyEngine.h>
#include <engine/TextMessageEngine.h>
#include <engine/UserEngine.h>
#include <persistent_data_entities/Attachment.h>
#include <persistent_data_entities/Room.h>
#include <persistent_data_entities/User.h>
#include <persistent_data_entities/UserToRoomRelation.h>
#include <qtaux_core/file_hash_calculator/impl/TaskManager.h>
#include <persistent_data_entities/TextMarkupType.h>
#include <persistent_data_entities/TextMessageProperties.h>
#include <persistent_data_entities/TextMessageType.h>
#include <storage/StorageCache.h>
#include <storage_cache/createStorageCache.h>
#include <storage_impl/StorageImpl.h>

#include <test_support/LogCapture.h>
#include <test_support/TestMain.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

#include <memory>

using attachment_file_storage_impl::AttachmentFilePool;
using attachment_file_storage_impl::AttachmentFileStorageImpl;

namespace
{
// The permission bits of a path, or -1 when it does not exist.
int modeOf(const QString& path)
{
    struct stat status{};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return -1;
    // The mask drops the file type and keeps the permission bits with setuid, setgid and sticky: a
    // regular file's 0100600 becomes 0600.
    return int(status.st_mode & 07777);
}

// A repeatable pattern that steps by 7 and wraps at 256: seed 'a' gives 97, 104, 111 and so on.
// Since 1000 * 7 leaves 88 modulo 256, neighbouring chunks of 1000 bytes differ, and a chunk
// written in the wrong place shows.
QByteArray bytesOf(qsizetype size, char seed)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = char(seed + i * 7);
    return bytes;
}

// A missing or unopenable file gives the same empty result as an empty one, so tests that must
// tell them apart also ask QFileInfo.
QByteArray fileContent(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Holds the hashing worker's event loop until released, so what a test does between a completing
// append and the first hashing turn is certain to come first.
struct WorkerGate
{
    WorkerGate()
    {
        auto* onWorker = new QObject;
        onWorker->moveToThread(qtaux_core_file_hash_calculator_impl::TaskManager::instance()->workerThread());
        // Queued, so it runs as an event on the worker's own thread: it reports that it got there,
        // then blocks that event loop on the second semaphore. Work queued to the worker later has
        // to wait behind it. The helper object is deleted in the thread it lives in.
        QMetaObject::invokeMethod(onWorker, [this, onWorker] {
            entered.release();
            open.acquire();
            delete onWorker;
        }, Qt::QueuedConnection);
    }
    // A failing QVERIFY returns from the test early; releasing here keeps the worker from staying
    // blocked for the tests that follow.
    ~WorkerGate() { release(); }
    bool waitEntered() { return entered.tryAcquire(1, 10000); }
    void release()
    {
        // Only the first call gives the permit, so the destructor adds none after an explicit
        // release.
        if (!released)
            open.release();
        released = true;
    }
    QSemaphore entered;
    QSemaphore open;
    bool released = false;
};
}

// One server, engine, store and folder serve the whole run, so each test removes the files it
// made. The pruning tests depend on this: they expect the folder "attachments" to vanish with
// their own last file, which a leftover of an earlier test would prevent.
class tst_AttachmentFileStorage : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Declared after the folder and before the server: members are destroyed in reverse order, so
    // even when cleanupTestCase() is not reached the server goes before the engine it points to,
    // and the folder last.
    std::unique_ptr<Engine> m_engine;
    std::unique_ptr<KorvelServer> m_server;
    // Not owned here: the store is a child of the server and dies with it.
    AttachmentFileStorage* m_store = nullptr;
    qint64 m_textMessageId = 0;
    qint64 m_roomId = 0;
    // Starts well above 1 and 42, the ids that some tests use literally for their known paths.
    qint64 m_nextAttachmentId = 1000;

    QString attachmentsDir() const { return m_dir.path() + QStringLiteral("/attachments"); }
    QString pathOf(qint64 attachmentId) const { return m_store->attachmentFilePath(attachmentId); }
    AttachmentEngine* attachments() const { return m_engine->attachmentEngine(); }

    // A stored attachment uploading `size` bytes whose client checksum is `checksum`.
    qint64 uploadingAttachment(qint64 size, const QByteArray& checksum)
    {
        // The id comes from the same counter as in the tests that need no database row, so the two
        // never meet on one file.
        const qint64 id = m_nextAttachmentId++;
        attachments()->createAttachment(Attachment(id, m_textMessageId, m_roomId,
                                                   AttachmentState::UploadFromClientToServerInProgress,
                                                   QStringLiteral("file.bin"), size, checksum, AttachmentProperties(),
                                                   1, 1));
        return id;
    }
    AttachmentState stateOf(qint64 attachmentId) const
    {
        // Asks the engine anew at each call, which is what lets QTRY_COMPARE see the state change
        // while it polls.
        return attachments()->findAttachmentByAttachmentId(attachmentId).attachmentState();
    }
    // The cast counts on instance() giving the Impl class, whose object name oneStorePerServer()
    // checks.
    AttachmentFilePool* pool() const { return static_cast<AttachmentFileStorageImpl*>(m_store)->pool(); }

private Q_SLOTS:
    void initTestCase()
    {
        // The store sets its modes itself, whatever the umask lets through.
        umask(022);
        QVERIFY(m_dir.isValid());
        auto* storage = new StorageImpl(m_dir.path() + QStringLiteral("/korvel.db"), nullptr);
        m_engine.reset(Engine::create(createStorageCache(storage, nullptr), nullptr));
        m_engine->serverPropertyEngine()->setSelfSignedSslCertificateOptions(testSelfSignedCertificate());
        // Port 0 ties the run to no fixed port. The folder given here is the one attachmentsDir()
        // names, so the tests can look at the store's files from outside.
        m_server = std::make_unique<KorvelServer>(
            KorvelServerConfig(HostPort(QStringLiteral("127.0.0.1"), 0), false, attachmentsDir(), 1800, 604800),
            m_engine.get(), nullptr);
        m_store = AttachmentFileStorage::instance(m_server.get());

        // Built in the order of need: the room takes the user as a member, the message takes both,
        // and the attachment rows made later refer to the message and the room.
        const qint64 userId = m_engine->userEngine()->nextUserId();
        m_engine->userEngine()->createUser(User(userId, QStringLiteral("uploader"), QStringLiteral("unused"), UserStatus::Active,
                                                false, UserProperties(), 1, 1));
        m_roomId = m_engine->roomEngine()->nextRoomId();
        m_engine->roomEngine()->createRoom(Room(m_roomId, RoomType::Public, QStringLiteral("files"), RoomProperties(), 1, 1),
                                           {UserToRoomRelation(userId, m_roomId, UserToRoomRelationProperties())});
        m_textMessageId = m_engine->textMessageEngine()->createTextMessage(
            userId, m_roomId, 0, TextMessageType::Regular, TextMarkupType::TextPlain, QStringLiteral("see the file"),
            TextMessageProperties());
        // A failure in this function makes Qt Test skip the test functions, so none runs without
        // the message.
        QVERIFY(m_textMessageId > 0);
    }

    void cleanupTestCase()
    {
        // The server holds a plain pointer to the engine and has to go first.
        m_server.reset();
        m_engine.reset();
    }

    void oneStorePerServer()
    {
        QCOMPARE(AttachmentFileStorage::instance(m_server.get()), m_store);
        QCOMPARE(m_store->parent(), m_server.get());
        QCOMPARE(m_store->objectName(), QStringLiteral("attachment_file_storage_impl::AttachmentFileStorageImpl::instance"));
    }

    // The paths are written out instead of computed, so a change of the path scheme fails here;
    // such a change would leave files already on disk unfound. Each has two folders of two
    // characters and a file name with the other 36 of 40.
    void paths_data()
    {
        QTest::addColumn<qint64>("attachmentId");
        QTest::addColumn<QString>("relativePath");
        QTest::newRow("1") << qint64(1) << QStringLiteral("3d/a8/9ee273be13437e7ecf760f3fbd4dc0e8d1fe");
        QTest::newRow("42") << qint64(42) << QStringLiteral("d2/c5/0949a6763cb13f4fab896fe678654807067d");
    }
    void paths()
    {
        QFETCH(qint64, attachmentId);
        QFETCH(QString, relativePath);
        QCOMPARE(pathOf(attachmentId), attachmentsDir() + u'/' + relativePath);

        QVERIFY(m_store->writeAttachmentFile(attachmentId, "data"));
        QVERIFY(m_store->writeAttachmentThumbnail(attachmentId, "png"));
        // Read through the literal path and not through the store, which shows that the writes
        // went where attachmentFilePath() points.
        QCOMPARE(fileContent(attachmentsDir() + u'/' + relativePath), QByteArray("data"));
        QCOMPARE(fileContent(attachmentsDir() + u'/' + relativePath + QStringLiteral("_thumb.png")), QByteArray("png"));
        QByteArray thumbnail;
        QVERIFY(m_store->readAttachmentThumbnail(attachmentId, &thumbnail));
        QCOMPARE(thumbnail, QByteArray("png"));
        QVERIFY(m_store->removeAttachmentFile(attachmentId));
    }

    // Each row appends `before` in chunks of 1000 bytes, then the chunk of the row.
    void appendCodes_data()
    {
        // The codes stand as plain integers, so a renumbered enum fails as well.
        QTest::addColumn<qint64>("before");
        QTest::addColumn<qint64>("offset");
        QTest::addColumn<qint64>("chunkSize");
        QTest::addColumn<qint64>("expectedSize");
        QTest::addColumn<int>("code");
        QTest::addColumn<qint64>("sizeAfter");
        QTest::newRow("first chunk makes the folders and the file") << qint64(0) << qint64(0) << qint64(1000) << qint64(5000) << 0 << qint64(1000);
        QTest::newRow("next chunk") << qint64(2000) << qint64(2000) << qint64(1000) << qint64(5000) << 0 << qint64(3000);
        QTest::newRow("offset past the end") << qint64(2000) << qint64(2001) << qint64(1000) << qint64(5000) << 3 << qint64(2000);
        QTest::newRow("offset inside the file") << qint64(2000) << qint64(1000) << qint64(1000) << qint64(5000) << 3 << qint64(2000);
        // QFileInfo reports size 0 for a missing file too, so this row demands only that no bytes
        // were stored, not that no file was made.
        QTest::newRow("offset on a new file") << qint64(0) << qint64(10) << qint64(1000) << qint64(5000) << 3 << qint64(0);
        // One byte too many: 2000 + 3001 is 5001, against an expected 5000. The size after shows
        // that the chunk is refused whole and not cut to fit.
        QTest::newRow("chunk passes the expected size") << qint64(2000) << qint64(2000) << qint64(3001) << qint64(5000) << 4 << qint64(2000);
        QTest::newRow("empty chunk") << qint64(2000) << qint64(2000) << qint64(0) << qint64(5000) << 0 << qint64(2000);
    }
    void appendCodes()
    {
        QFETCH(qint64, before);
        QFETCH(qint64, offset);
        QFETCH(qint64, chunkSize);
        QFETCH(qint64, expectedSize);
        QFETCH(int, code);
        QFETCH(qint64, sizeAfter);
        const qint64 id = m_nextAttachmentId++;
        const QByteArray content = bytesOf(before + chunkSize, 'a');
        // Needs `before` to be a multiple of 1000: with 2500 the last slice could run on into the
        // bytes meant for the row's own chunk. For 2000 it appends at 0 and at 1000.
        for (qint64 done = 0; done < before; done += 1000)
            QCOMPARE(m_store->appendAttachmentChunk(id, done, content.mid(done, 1000), expectedSize),
                     AppendAttachmentChunkError::Ok);
        // The data is taken from `before` whatever offset the row claims, so only the claimed
        // offset is wrong in the code 3 rows.
        QCOMPARE(m_store->appendAttachmentChunk(id, offset, content.mid(before, chunkSize), expectedSize).intValue(), code);
        const QString path = pathOf(id);
        QCOMPARE(QFileInfo(path).size(), sizeAfter);
        if (sizeAfter > 0)
            QCOMPARE(fileContent(path), content.left(sizeAfter));
        QVERIFY(m_store->removeAttachmentFile(id));
    }

    void appendWhereNoFileCanBe()
    {
        // A folder where the file belongs cannot be opened for writing.
        const qint64 id = m_nextAttachmentId++;
        // Writing a thumbnail makes the hash folders, without which mkdir() could not make the
        // last level, as it creates no parents.
        QVERIFY(m_store->writeAttachmentThumbnail(id, "png"));
        QVERIFY(QDir().mkdir(pathOf(id)));
        QCOMPARE(m_store->appendAttachmentChunk(id, 0, "x", 10), AppendAttachmentChunkError::FileWriteError);
        QVERIFY(QDir().rmdir(pathOf(id)));
        QVERIFY(m_store->removeAttachmentFile(id));
    }

    void completingChunkStartsTheCheck()
    {
        const QByteArray content = bytesOf(3000, 'c');
        // The stored checksum is the true SHA-1 of the content, so the check started by the last
        // chunk can end in the ready state.
        const qint64 id = uploadingAttachment(content.size(), QCryptographicHash::hash(content, QCryptographicHash::Sha1));
        // The pool may still hold files from before, so the counts below are taken relative to
        // this one.
        const qsizetype held = pool()->count();
        QCOMPARE(m_store->appendAttachmentChunk(id, 0, content.left(2000), content.size()), AppendAttachmentChunkError::Ok);
        QCOMPARE(pool()->count(), held + 1);
        QCOMPARE(m_store->appendAttachmentChunk(id, 2000, content.mid(2000), content.size()), AppendAttachmentChunkError::Ok);
        // The test lets no event loop turn between the append and this line, so the state must
        // have been set within the append call itself.
        QCOMPARE(stateOf(id), AttachmentState::ChecksumVerificationOnServerSideInProgress);
        // The completing append also gives up the pool's file; the 2000 bytes before it had left
        // the file held.
        QCOMPARE(pool()->count(), held);
        // Spins the event loop while it waits, so that the worker's result can reach the main
        // thread.
        QTRY_COMPARE(stateOf(id), AttachmentState::ReadyForDownloadFromServerToClient);
        QCOMPARE(fileContent(pathOf(id)), content);
        // A later append opens the file anew and finds it complete.
        QCOMPARE(m_store->appendAttachmentChunk(id, 0, "x", content.size()), AppendAttachmentChunkError::WrongChunkOffsetError);
        // Offset 3000 equals the file size and is accepted, but 3000 + 1 passes the expected 3000,
        // hence the other code.
        QCOMPARE(m_store->appendAttachmentChunk(id, 3000, "x", content.size()), AppendAttachmentChunkError::ChunkDataTooLongError);
        QVERIFY(m_store->removeAttachmentFile(id));
    }

    void appendRightAfterRead()
    {
        // The read makes the file object and opens the file read-only; the append within the
        // idle time still writes.
        const qint64 id = m_nextAttachmentId++;
        // A whole-file write goes past the pool, so it is the read below that first brings the
        // file into it.
        QVERIFY(m_store->writeAttachmentFile(id, "first"));
        QByteArray chunk;
        QVERIFY(m_store->readAttachmentChunk(id, 0, 5, &chunk));
        QCOMPARE(chunk, QByteArray("first"));
        QCOMPARE(m_store->appendAttachmentChunk(id, 5, "second", 100), AppendAttachmentChunkError::Ok);
        // Asks for 100 bytes and gets the 11 there are, the appended ones included.
        QVERIFY(m_store->readAttachmentChunk(id, 0, 100, &chunk));
        QCOMPARE(chunk, QByteArray("firstsecond"));
        // Opens the path separately, so the appended bytes must have reached the file and not just
        // a buffer of the held one.
        QCOMPARE(fileContent(pathOf(id)), QByteArray("firstsecond"));
        QVERIFY(m_store->removeAttachmentFile(id));
    }

    void reads_data()
    {
        QTest::addColumn<qint64>("offset");
        QTest::addColumn<int>("length");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QByteArray>("chunk");
        QTest::newRow("from the start") << qint64(0) << 4 << true << QByteArray("0123");
        // Bytes 8 to 11 are asked for, but the file ends after byte 9: a short read succeeds with
        // what there is.
        QTest::newRow("short at the end") << qint64(8) << 4 << true << QByteArray("89");
        // An offset equal to the size is a success with no bytes, so a reader can tell the end
        // from a failure.
        QTest::newRow("at the end") << qint64(10) << 4 << true << QByteArray();
        QTest::newRow("negative offset") << qint64(-1) << 4 << false << QByteArray("unchanged");
    }
    void reads()
    {
        QFETCH(qint64, offset);
        QFETCH(int, length);
        QFETCH(bool, ok);
        QFETCH(QByteArray, chunk);
        const qint64 id = m_nextAttachmentId++;
        QVERIFY(m_store->writeAttachmentFile(id, "0123456789"));
        // Filled beforehand, so that a failed read shows it left the buffer alone and an empty
        // success shows it cleared it.
        QByteArray out("unchanged");
        QCOMPARE(m_store->readAttachmentChunk(id, offset, length, &out), ok);
        QCOMPARE(out, chunk);
        QVERIFY(m_store->removeAttachmentFile(id));
    }

    void readWithoutFile()
    {
        QByteArray out;
        QVERIFY(!m_store->readAttachmentChunk(m_nextAttachmentId++, 0, 10, &out));
        QVERIFY(!m_store->readAttachmentThumbnail(m_nextAttachmentId++, &out));
    }

    void copies()
    {
        const qint64 id = m_nextAttachmentId++;
        auto empty = QSharedPointer<QFile>::create(m_dir.filePath(QStringLiteral("empty")));
        QVERIFY(empty->open(QIODevice::WriteOnly));
        empty->close();
        // Neither refusal may leave a file behind: the copy further down uses the same id and
        // would be turned away by an existing file.
        QVERIFY(!m_store->copyAttachmentFile(id, empty));
        QVERIFY(!m_store->copyAttachmentFile(id, nullptr));

        const QString sourcePath = m_dir.filePath(QStringLiteral("upload"));
        QFile source(sourcePath);
        QVERIFY(source.open(QIODevice::WriteOnly));
        source.write("uploaded by the web");
        source.close();
        // Mode 0604 differs from the 0600 expected of the copy, so a copy that took over the
        // source's mode would fail.
        QFile::setPermissions(sourcePath, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther);
        QVERIFY(m_store->copyAttachmentFile(id, QSharedPointer<QFile>::create(sourcePath)));
        QCOMPARE(fileContent(pathOf(id)), QByteArray("uploaded by the web"));
        QCOMPARE(modeOf(pathOf(id)), 0600);
        // An existing file is never overwritten by a copy.
        QVERIFY(!m_store->copyAttachmentFile(id, QSharedPointer<QFile>::create(sourcePath)));
        QVERIFY(m_store->removeAttachmentFile(id));
    }

    void placedFilesShareBytes_data()
    {
        QTest::addColumn<bool>("sourceKept");
        QTest::newRow("linked to the first") << true;
        QTest::newRow("first gone: copied") << false;
    }

    // The second attachment of the same upload links to the first one's bytes while it can; an
    // upload into it then gives it bytes of its own and leaves the first one's alone.
    void placedFilesShareBytes()
    {
        QFETCH(bool, sourceKept);
        const QByteArray bytes = bytesOf(10, 'a');
        QFile upload(m_dir.filePath(QStringLiteral("shared-upload")));
        // Flushed because the upload stays open: bytes still in this object's buffer would be
        // missing for whoever reads the file by its path or descriptor.
        QVERIFY(upload.open(QIODevice::ReadWrite) && upload.write(bytes) == bytes.size() && upload.flush());
        const qint64 first = uploadingAttachment(10, {});
        // Declares 30 bytes, so the append below, which brings it to 20, does not complete it and
        // starts no checksum check.
        const qint64 second = uploadingAttachment(30, {});
        QVERIFY(AttachmentFileStorage::placeFile(pathOf(first), &upload));
        QString sameBytes = pathOf(first);
        if (!sourceKept) {
            QVERIFY(m_store->removeAttachmentFile(first));
            // Names a file that does not exist, so no link can be made and the bytes have to come
            // from the upload.
            sameBytes = m_dir.filePath(QStringLiteral("gone"));
        }
        QVERIFY(AttachmentFileStorage::placeFile(pathOf(second), &upload, sameBytes));
        QCOMPARE(fileContent(pathOf(second)), bytes);
        QCOMPARE(modeOf(pathOf(second)), 0600);
        // Two paths with the same inode number are hard links to one file. A missing file gives
        // -1, which equals no real inode, so with the first file gone the comparison is false as
        // expected.
        const auto inodeOf = [](const QString& path) {
            struct stat status{};
            return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? qint64(status.st_ino) : qint64(-1);
        };
        QCOMPARE(inodeOf(pathOf(second)) == inodeOf(pathOf(first)), sourceKept);
        // Never over an existing file.
        QVERIFY(!AttachmentFileStorage::placeFile(pathOf(second), &upload, sameBytes));

        // While linked, a write in place would change both attachments. The first file's content
        // is compared again below to show that it kept its 10 bytes.
        QCOMPARE(m_store->appendAttachmentChunk(second, 10, bytesOf(10, 'z'), 30), AppendAttachmentChunkError::Ok);
        QCOMPARE(fileContent(pathOf(second)), bytes + bytesOf(10, 'z'));
        QCOMPARE(modeOf(pathOf(second)), 0600);
        if (sourceKept)
            QCOMPARE(fileContent(pathOf(first)), bytes);
        QVERIFY(m_store->removeAttachmentFile(second));
        // In the second row this file is long gone; removing nothing still counts as success.
        QVERIFY(m_store->removeAttachmentFile(first));
        // ReadWrite does not truncate, so the file is removed here to give the next row a fresh
        // one.
        QFile::remove(upload.fileName());
    }

    void thumbnails()
    {
        const qint64 id = m_nextAttachmentId++;
        const QString thumbnail = pathOf(id) + QStringLiteral("_thumb.png");
        QVERIFY(m_store->writeAttachmentThumbnail(id, "first"));
        QVERIFY(m_store->writeAttachmentThumbnail(id, "second"));
        QCOMPARE(fileContent(thumbnail), QByteArray("second"));
        // Empty data leaves an empty thumbnail in place of the old one.
        QVERIFY(m_store->writeAttachmentThumbnail(id, QByteArray()));
        // The size alone would not do, since it is 0 for a missing file as well.
        QVERIFY(QFileInfo(thumbnail).isFile());
        QCOMPARE(QFileInfo(thumbnail).size(), 0);
        // The attachment itself never had a file here, so removal must find a thumbnail that
        // stands alone.
        QVERIFY(m_store->removeAttachmentFile(id));
        QVERIFY(!QFileInfo::exists(thumbnail));
    }

    // Under the umask 022 of initTestCase(), folders and files made with the usual defaults would
    // get 0755 and 0644. Finding 0700 and 0600 therefore shows that the store sets the modes, for
    // whole writes, thumbnails and appends alike.
    void modes()
    {
        QVERIFY(m_store->writeAttachmentFile(1, "whole"));
        QVERIFY(m_store->writeAttachmentThumbnail(1, "png"));
        QCOMPARE(m_store->appendAttachmentChunk(42, 0, "chunk", 100), AppendAttachmentChunkError::Ok);
        const QString one = pathOf(1);
        const QString fortyTwo = pathOf(42);
        QCOMPARE(modeOf(attachmentsDir()), 0700);
        for (const QString& file : {one, fortyTwo}) {
            // First the inner hash folder, then, one absolutePath() further up, the outer one.
            QCOMPARE(modeOf(QFileInfo(file).absolutePath()), 0700);
            QCOMPARE(modeOf(QFileInfo(QFileInfo(file).absolutePath()).absolutePath()), 0700);
            QCOMPARE(modeOf(file), 0600);
        }
        QCOMPARE(modeOf(one + QStringLiteral("_thumb.png")), 0600);
        QVERIFY(m_store->removeAttachmentFile(1));
        QVERIFY(m_store->removeAttachmentFile(42));
    }

    void removalPrunes()
    {
        QVERIFY(m_store->writeAttachmentFile(1, "one"));
        QVERIFY(m_store->writeAttachmentThumbnail(1, "thumb of one"));
        QVERIFY(m_store->writeAttachmentFile(42, "forty-two"));
        // Both paths are kept as strings, to be looked at after their files are gone.
        const QString one = pathOf(1);
        const QString fortyTwo = pathOf(42);

        // The thumbnail goes with its attachment, then both hash folders of 1; 42 keeps "attachments".
        QVERIFY(m_store->removeAttachmentFile(1));
        QVERIFY(!QFileInfo::exists(one));
        QVERIFY(!QFileInfo::exists(one + QStringLiteral("_thumb.png")));
        QVERIFY(!QFileInfo::exists(attachmentsDir() + QStringLiteral("/3d")));
        QVERIFY(QFileInfo(fortyTwo).isFile());

        // The last file takes its two hash folders and "attachments" with it.
        QVERIFY(m_store->removeAttachmentFile(42));
        QVERIFY(!QFileInfo::exists(attachmentsDir() + QStringLiteral("/d2")));
        // Holds only if nothing else is stored at this point, so a test that forgets its files
        // makes this line fail.
        QVERIFY(!QFileInfo::exists(attachmentsDir()));
        QVERIFY(QFileInfo(m_dir.path()).isDir());

        // Nothing to remove is no failure; a later write makes the folders again.
        QVERIFY(m_store->removeAttachmentFile(1));
        QVERIFY(m_store->writeAttachmentFile(1, "again"));
        QCOMPARE(fileContent(one), QByteArray("again"));
        QVERIFY(m_store->removeAttachmentFile(1));
    }

    void removalStopsAtSiblings()
    {
        // Two ids whose files share the first hash folder are rare; a stranger's file does as well.
        QVERIFY(m_store->writeAttachmentFile(1, "one"));
        // The first absolutePath() strips the file name and leaves the inner hash folder, the
        // second leaves the outer one, where the neighbour is put.
        const QString firstLevel = QFileInfo(QFileInfo(pathOf(1)).absolutePath()).absolutePath();
        QFile neighbour(firstLevel + QStringLiteral("/neighbour"));
        QVERIFY(neighbour.open(QIODevice::WriteOnly));
        neighbour.close();
        QVERIFY(m_store->removeAttachmentFile(1));
        // The inner folder was empty and went; the outer one holds the neighbour and has to stay.
        QVERIFY(!QFileInfo::exists(QFileInfo(pathOf(1)).absolutePath()));
        QVERIFY(QFileInfo(firstLevel).isDir());
        QVERIFY(QFile::remove(neighbour.fileName()));
        // The store did not make the neighbour, so the test clears it and its folder by hand. The
        // then empty "attachments" is left for a later removal to prune.
        QVERIFY(QDir().rmdir(firstLevel));
    }

    void removalDuringUpload()
    {
        // The held file goes with the removal: the upload starts over on a new file, not in the
        // removed one.
        const qint64 id = m_nextAttachmentId++;
        QCOMPARE(m_store->appendAttachmentChunk(id, 0, "old", 100), AppendAttachmentChunkError::Ok);
        QVERIFY(m_store->removeAttachmentFile(id));
        // Offset 3 would continue the removed file, but the new one has 0 bytes, so the upload has
        // to begin at 0 again.
        QCOMPARE(m_store->appendAttachmentChunk(id, 3, "more", 100), AppendAttachmentChunkError::WrongChunkOffsetError);
        QCOMPARE(m_store->appendAttachmentChunk(id, 0, "new", 100), AppendAttachmentChunkError::Ok);
        // Had the append gone into the removed file, nothing would be found at this path.
        QCOMPARE(fileContent(pathOf(id)), QByteArray("new"));
        QVERIFY(m_store->removeAttachmentFile(id));
    }

    void removalOnEngineEvent()
    {
        // A database row is needed here, unlike in most removal tests, because the event comes
        // from the engine deleting it.
        const qint64 id = uploadingAttachment(3, QByteArray());
        QVERIFY(m_store->writeAttachmentFile(id, "abc"));
        QVERIFY(m_store->writeAttachmentThumbnail(id, "png"));
        attachments()->deleteAttachment(id);
        // Checked with no event loop turn after the deletion, so the handler and the commit
        // callback must both have run within deleteAttachment().
        QVERIFY(!QFileInfo::exists(pathOf(id)));
        QVERIFY(!QFileInfo::exists(pathOf(id) + QStringLiteral("_thumb.png")));
        QVERIFY(!QFileInfo::exists(attachmentsDir()));
    }

    void idleFileReleased()
    {
        const qint64 id = m_nextAttachmentId++;
        QVERIFY(m_store->writeAttachmentFile(id, "0123456789"));
        QByteArray out;
        const qsizetype held = pool()->count();
        QVERIFY(m_store->readAttachmentChunk(id, 0, 3, &out));
        QCOMPARE(pool()->count(), held + 1);
        LogCapture log;
        // Waits for 0 and not for `held`: files left in the pool by earlier tests must be let go
        // as well.
        QTRY_COMPARE_WITH_TIMEOUT(pool()->count(), 0, 15000);
        QVERIFY(log.texts(QtDebugMsg).contains(QStringLiteral("AttachmentFile-s count: 0")));
        QVERIFY(m_store->removeAttachmentFile(id));
    }

    // The rows end in state 15 for a matching checksum, 13 for a mismatch and 14 when the file
    // cannot be read. The %1 in a log line is the file's path, which is known only once checksum()
    // has made the attachment.
    void checksum_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("meddle");
        QTest::addColumn<int>("state");
        QTest::addColumn<QString>("criticalLine");
        QTest::newRow("matching") << "sha1" << "" << 15 << "";
        QTest::newRow("other checksum") << "other" << "" << 13
                                        << "ChecksumVerificationOnServerSideMismatch:file.bin:%1";
        QTest::newRow("empty checksum") << "" << "" << 13 << "ChecksumVerificationOnServerSideMismatch:file.bin:%1";
        QTest::newRow("file deleted before hashing") << "sha1" << "delete" << 14 << "NoSuchFileError";
        QTest::newRow("file made unreadable") << "sha1" << "unreadable" << 14 << "FileReadError";
    }
    void checksum()
    {
        QFETCH(QString, stored);
        QFETCH(QString, meddle);
        QFETCH(int, state);
        QFETCH(QString, criticalLine);
        const QByteArray content = bytesOf(2500000, 'h');
        const QByteArray sha1 = QCryptographicHash::hash(content, QCryptographicHash::Sha1);
        // The wrong checksum has 20 bytes like a real SHA-1, so it differs in value and not in
        // length.
        const QByteArray checksum = stored == u"sha1" ? sha1 : stored == u"other" ? QByteArray(20, 'x') : QByteArray();
        const qint64 id = uploadingAttachment(content.size(), checksum);
        const QString path = pathOf(id);
        // Has to be registered before the line is logged. Qt Test also fails a test whose
        // announced message never comes, so this checks the log line too.
        if (!criticalLine.isEmpty())
            QTest::ignoreMessage(QtCriticalMsg,
                                 (criticalLine.contains(u'%') ? criticalLine.arg(path) : criticalLine).toUtf8());

        // Made before the appends, so the hashing that the completing chunk asks for queues up
        // behind it.
        WorkerGate gate;
        QVERIFY(gate.waitEntered());
        QCOMPARE(m_store->appendAttachmentChunk(id, 0, content.left(1048576), content.size()), AppendAttachmentChunkError::Ok);
        // The remaining 1451424 bytes bring the file to 2500000, the declared size, and complete
        // the upload.
        QCOMPARE(m_store->appendAttachmentChunk(id, 1048576, content.mid(1048576), content.size()),
                 AppendAttachmentChunkError::Ok);
        // Certain to be seen, since the held worker cannot have finished the check.
        QCOMPARE(stateOf(id), AttachmentState::ChecksumVerificationOnServerSideInProgress);
        // The completed file is changed while the worker waits, so hashing is sure to meet the
        // change.
        if (meddle == u"delete") {
            QVERIFY(QFile::remove(path));
        } else if (meddle == u"unreadable") {
            // Root reads any file whatever its mode: a folder in its place cannot be read by anyone.
            QVERIFY(QFile::remove(path));
            QVERIFY(QDir().mkdir(path));
        }
        // Has to come before the wait below: with the worker held, the state would never move.
        gate.release();
        QTRY_COMPARE(stateOf(id).intValue(), state);
        if (meddle == u"unreadable")
            QVERIFY(QDir().rmdir(path));
        QVERIFY(m_store->removeAttachmentFile(id));
    }
};

KORVEL_TEST_CLASS(tst_AttachmentFileStorage)
#include "tst_attachmentfilestorage.moc"
