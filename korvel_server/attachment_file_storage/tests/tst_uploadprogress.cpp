// Upload and hashing progress as room members' real TLS clients receive it: the throttle of upload
// events, one table for every upload, and which room each kind of event goes to.

#include "ServerFixture.h"

#include <attachment_file_storage/AttachmentFileStorage.h>
#include <attachment_file_storage/impl/AttachmentUploadProgressEventSender.h>

#include <korvel_server_core/sessions/UserSession.h>

#include <client_server_protocol/src/CatalogueTwoMessages.h>
#include <client_server_protocol/src/NetworkMessageType.h>
#include <client_server_protocol/src/SyncMessages.h>
#include <engine/AttachmentEngine.h>
#include <engine/Engine.h>
#include <engine/TextMessageEngine.h>
#include <persistent_data_entities/Attachment.h>
#include <persistent_data_entities/TextMarkupType.h>
#include <persistent_data_entities/TextMessageProperties.h>
#include <persistent_data_entities/TextMessageType.h>
#include <test_support/TestMain.h>

#include <QDeadlineTimer>
#include <QTest>

using attachment_file_storage_impl::AttachmentUploadProgressEventSender;
using client_server_protocol::AttachmentUploadProgressEvent;
using client_server_protocol::NetworkMessageType;

namespace
{
using Progress = QList<QPair<qint64, qint64>>;

// The progress events the client got before a marker sent now: everything the server queued for
// it earlier in this turn comes first.
Progress progressUntilMarker(TestClient& client)
{
    client.connection->sendToClient(client_server_protocol::DataSyncRequiredEvent(false));
    Progress progress;
    for (;;) {
        // A read may give more than one message.
        const auto messages = client.read(1);
        if (messages.isEmpty())
            return progress << qMakePair(qint64(-1), qint64(-1));
        for (const auto& message : messages) {
            if (!message)
                return progress << qMakePair(qint64(-1), qint64(-1));
            if (message->type() == NetworkMessageType::DataSyncRequiredEvent)
                return progress;
            if (message->type() == NetworkMessageType::AttachmentUploadProgressEvent) {
                const auto& event = static_cast<const AttachmentUploadProgressEvent&>(*message);
                progress << qMakePair(event.attachmentId(), event.numberOfBytesDone());
            }
        }
    }
}
}

class tst_UploadProgress : public QObject
{
    Q_OBJECT

    std::unique_ptr<ServerFixture> m_fixture;
    std::unique_ptr<TestClient> m_member;   // user 1, room 10
    std::unique_ptr<TestClient> m_outsider; // user 3, not in room 10
    qint64 m_textMessageId = 0;
    qint64 m_nextAttachmentId = 500;
    qint64 m_now = 1000000;

    KorvelServer* server() const { return m_fixture->server(); }
    AttachmentUploadProgressEventSender* sender() const
    {
        return AttachmentUploadProgressEventSender::instance(server());
    }

    // An attachment of the message in room 10 uploading `size` bytes.
    qint64 uploading(qint64 size)
    {
        const qint64 id = m_nextAttachmentId++;
        m_fixture->engine()->attachmentEngine()->createAttachment(
            Attachment(id, m_textMessageId, 10, AttachmentState::UploadFromClientToServerInProgress,
                       QStringLiteral("f.bin"), size, "no match", AttachmentProperties(), 1, 1));
        return id;
    }
    void append(qint64 attachmentId, qint64 offset, qint64 size, qint64 fileSize)
    {
        QCOMPARE(AttachmentFileStorage::instance(server())->appendAttachmentChunk(attachmentId, offset,
                                                                                  QByteArray(size, 'x'), fileSize),
                 AppendAttachmentChunkError::Ok);
    }

private Q_SLOTS:
    void init()
    {
        m_fixture = std::make_unique<ServerFixture>();
        QVERIFY(m_fixture->isValid());
        for (qint64 id : {1, 2, 3})
            m_fixture->addUser(id);
        m_fixture->addRoom(10, {1, 2});
        m_fixture->addRoom(20, {3});
        m_textMessageId = m_fixture->engine()->textMessageEngine()->createTextMessage(
            1, 10, 0, TextMessageType::Regular, TextMarkupType::TextPlain, QStringLiteral("file"),
            TextMessageProperties());
        QVERIFY(m_textMessageId > 0);
        m_member = m_fixture->connectClient();
        m_outsider = m_fixture->connectClient();
        QVERIFY(m_member && m_outsider);
        m_fixture->bind(*m_member, m_fixture->createSession(1, ClientType::Windows));
        m_fixture->bind(*m_outsider, m_fixture->createSession(3, ClientType::Windows));
        sender()->setClockForTesting([this] { return m_now; });
    }
    void cleanup()
    {
        m_member.reset();
        m_outsider.reset();
        m_fixture.reset();
    }

    void oneSenderPerServer()
    {
        QCOMPARE(sender()->parent(), server());
        QCOMPARE(sender()->objectName(),
                 QStringLiteral("attachment_file_storage_impl::AttachmentUploadProgressEventSender::instance"));
    }

    void singleChunkSendsOnce()
    {
        const qint64 id = uploading(1000);
        append(id, 0, 1000, 1000);
        QCOMPARE(progressUntilMarker(*m_member), Progress({{id, 1000}}));
        QVERIFY(sender()->throttledAttachmentIds().isEmpty());
        QCOMPARE(progressUntilMarker(*m_outsider), Progress());
    }

    // Ten chunks 100 ms apart: the first sends; the seventh, 600 ms after it, purges its entry and
    // sends nothing; the eighth sends again; the completing tenth always sends.
    void chunksHundredMillisecondsApart()
    {
        const qint64 id = uploading(1000);
        for (int i = 0; i < 10; ++i) {
            append(id, i * 100, 100, 1000);
            m_now += 100;
        }
        QCOMPARE(progressUntilMarker(*m_member), Progress({{id, 100}, {id, 800}, {id, 1000}}));
        QVERIFY(sender()->throttledAttachmentIds().isEmpty());
    }

    // B's chunk at 600 ms purges A's entry of 0 ms, so A's next chunk sends although A itself saw
    // only 650 ms pass since its own event and would not have purged yet at its own chunk.
    void twoUploadsShareOneTable()
    {
        const qint64 a = uploading(1000);
        const qint64 b = uploading(1000);
        const qint64 start = m_now;
        append(a, 0, 100, 1000);
        m_now = start + 300;
        append(b, 0, 100, 1000);
        m_now = start + 600;
        append(b, 100, 100, 1000);
        QCOMPARE(sender()->throttledAttachmentIds(), QList<qint64>({b}));
        m_now = start + 650;
        append(a, 100, 100, 1000);
        QCOMPARE(progressUntilMarker(*m_member), Progress({{a, 100}, {b, 100}, {a, 200}}));
    }

    void missingRecordsSendNothing()
    {
        QTest::ignoreMessage(QtCriticalMsg, "Attachment not found by attachmentId= 77");
        sender()->onAttachmentChunkAppended(77, 10);
        const qint64 id = uploading(100);
        QTest::ignoreMessage(QtCriticalMsg, "attachment.fileSize() < numberOfUploadedBytes");
        sender()->onAttachmentChunkAppended(id, 101);
        QCOMPARE(progressUntilMarker(*m_member), Progress());
    }

    // Hashing progress follows the upload's last event, to the attachment's room only.
    void hashingProgressGoesToTheRoom()
    {
        const qint64 id = uploading(4096);
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("^ChecksumVerificationOnServerSideMismatch:"));
        append(id, 0, 4096, 4096);
        AttachmentEngine* attachments = m_fixture->engine()->attachmentEngine();
        const QDeadlineTimer patience(60000);
        while (attachments->findAttachmentByAttachmentId(id).attachmentState()
                   == AttachmentState::ChecksumVerificationOnServerSideInProgress
               && !patience.hasExpired())
            QTest::qWait(5);
        QCOMPARE(attachments->findAttachmentByAttachmentId(id).attachmentState(),
                 AttachmentState::ChecksumVerificationOnServerSideMismatch);
        // The hashing's last event may leave after a marker sent now, and the marker's read drops
        // what follows it: the events are read as they come until that one is there.
        Progress progress;
        while (progress.size() < 2 || progress.last() != qMakePair(id, qint64(4096))) {
            const auto messages = m_member->read(1);
            if (messages.isEmpty())
                break;
            for (const auto& message : messages) {
                if (message && message->type() == NetworkMessageType::AttachmentUploadProgressEvent) {
                    const auto& event = static_cast<const AttachmentUploadProgressEvent&>(*message);
                    progress << qMakePair(event.attachmentId(), event.numberOfBytesDone());
                }
            }
        }
        progress += progressUntilMarker(*m_member);
        QVERIFY(progress.size() >= 2);
        QCOMPARE(progress.first(), qMakePair(id, qint64(4096)));
        QCOMPARE(progress.last(), qMakePair(id, qint64(4096)));
        QCOMPARE(progressUntilMarker(*m_outsider), Progress());
    }
};

KORVEL_TEST_CLASS(tst_UploadProgress)
#include "tst_uploadprogress.moc"
