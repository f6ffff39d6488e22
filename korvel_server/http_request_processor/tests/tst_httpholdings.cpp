// What HTTP clients make the built server hold, against the program in a child process over TLS:
// bodies sent without credentials to a page take no room that authenticated requests need, and
// connections that pipeline requests for large answers and never read them are cut off after
// their idle time-out, their answers freed.

#include <test_support/TestMain.h>

#include "BuiltWebServer.h"
#include "TlsTestPeer.h"

#include <QCryptographicHash>
#include <QDebug>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <vector>

namespace
{
constexpr qint64 kHoldingsMiB = 1024 * 1024;
constexpr int kIdleTimeoutSec = 3;
constexpr int kLinesShownOnFailure = 300;

// Serves the event loop until the condition holds or the time passes.
template <typename Condition>
bool spinUntil(Condition condition, int ms)
{
    QDeadlineTimer deadline(ms);
    while (!condition() && !deadline.hasExpired())
        QTest::qWait(20);
    return condition();
}

std::unique_ptr<QSslSocket> clientOf(BuiltWebServer& server, const QHostAddress& from = {})
{
    return connectTlsClient(server.port(), QSslCertificate::fromPath(server.caFile()).value(0), from);
}
}

class tst_HttpHoldings : public QObject
{
    Q_OBJECT

    BuiltWebServer m_server;
    QString m_sessionId;
    QTemporaryDir m_files;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_files.isValid());
        // The server's resident memory then follows what it holds: a large block it frees goes
        // back to the system at once, not kept by the allocator for later.
        qputenv("MALLOC_MMAP_THRESHOLD_", "1048576");
        QVERIFY(m_server.start(2, 1, BuiltWebServer::FolderInMemory,
                               {QStringLiteral("--http-limit"), QStringLiteral("idle-timeout-sec=%1").arg(kIdleTimeoutSec)}));
        m_sessionId = m_server.login(1);
        QVERIFY(!m_sessionId.isEmpty());
    }

    void cleanup()
    {
        if (QTest::currentTestFailed())
            qInfo().noquote() << m_server.lastWords(kLinesShownOnFailure);
    }

    // 68 bodies of 1 MiB from two addresses would fill the room for bodies in memory (64 MiB,
    // 32 MiB an address) if a page took them.
    void bodiesToPagesTakeNoRoom()
    {
        std::vector<std::unique_ptr<QSslSocket>> held;
        for (int i = 0; i < 68; ++i) {
            const QHostAddress from(i % 2 == 0 ? QStringLiteral("127.0.0.1") : QStringLiteral("127.0.0.2"));
            std::unique_ptr<QSslSocket> client = clientOf(m_server, from);
            QVERIFY(client);
            // The body's last byte never comes.
            client->write("POST /upload.html HTTP/1.1\r\nHost: x\r\nContent-Length: " + QByteArray::number(kHoldingsMiB) + "\r\n\r\n");
            client->write(QByteArray(kHoldingsMiB - 1, 'u'));
            held.push_back(std::move(client));
        }
        // As much as the server takes of them.
        spinUntil([&] {
            for (const auto& client : held) {
                if (client->state() == QAbstractSocket::ConnectedState && client->bytesToWrite() + client->encryptedBytesToWrite() > 0)
                    return false;
            }
            return true;
        }, 5000);
        QVERIFY(m_server.isRunning());

        QElapsedTimer elapsed;
        elapsed.start();
        const QByteArray text(200 * 1024, 't');
        const QString post = m_files.filePath(QStringLiteral("post.json"));
        QFile postFile(post);
        QVERIFY(postFile.open(QIODevice::WriteOnly));
        postFile.write(QJsonDocument(QJsonObject{{QStringLiteral("content"), QString::fromLatin1(text)}}).toJson());
        postFile.close();
        const CurlReply posted = m_server.curlAs(m_sessionId, QStringLiteral("rooms/10/messages"),
                                                 {QStringLiteral("-X"), QStringLiteral("POST"), QStringLiteral("--data-binary"),
                                                  QLatin1Char('@') + post});
        const qint64 postMs = elapsed.elapsed();
        QVERIFY2(posted.status == 200, posted.head.constData());
        QVERIFY2(postMs < 2000, qPrintable(QString::number(postMs)));

        const QString shared = m_files.filePath(QStringLiteral("shared.txt"));
        QFile sharedFile(shared);
        QVERIFY(sharedFile.open(QIODevice::WriteOnly) && sharedFile.write("x") == 1);
        sharedFile.close();
        const QString checksum = QString::fromLatin1(QCryptographicHash::hash("x", QCryptographicHash::Sha1).toHex());
        const CurlReply share = m_server.curlAs(
            m_sessionId, QStringLiteral("share-files?roomId=10"),
            {QStringLiteral("-F"), QStringLiteral("message={\"content\":\"shared\"};type=application/json"), QStringLiteral("-F"),
             QStringLiteral("file=@%1;headers=\"Content-SHA1: %2\"").arg(shared, checksum)});
        QVERIFY2(share.status == 200, share.head.constData());

        for (const auto& client : held)
            client->abort();
    }

    // Six messages of 7 MiB make one answer of 42 MiB. Before, each connection kept up to four of
    // them whole, with its time-outs stopped, for as long as its client liked; and every connection
    // of the account made its own at once, each twice over.
    void unreadAnswersAreCutOff()
    {
        const QString post = m_files.filePath(QStringLiteral("large.json"));
        QFile postFile(post);
        QVERIFY(postFile.open(QIODevice::WriteOnly));
        postFile.write(QJsonDocument(QJsonObject{{QStringLiteral("content"), QString(7 * kHoldingsMiB - 64, QLatin1Char('a'))}}).toJson());
        postFile.close();
        for (int i = 0; i < 6; ++i) {
            const CurlReply posted = m_server.curlAs(m_sessionId, QStringLiteral("rooms/10/messages"),
                                                     {QStringLiteral("-X"), QStringLiteral("POST"), QStringLiteral("--data-binary"),
                                                      QLatin1Char('@') + post});
            QVERIFY2(posted.status == 200, posted.head.constData());
        }
        // Read once whole, so that what one answer leaves behind is in the baseline; what its
        // connection held goes with it, by its idle time-out at the latest, so readings wait that.
        const CurlReply whole = m_server.curlAs(m_sessionId, QStringLiteral("rooms/10/messages"));
        QCOMPARE(whole.status, 200);
        QVERIFY2(whole.body.size() > 42 * 1000 * 1000, qPrintable(QString::number(whole.body.size())));
        QTest::qWait(kIdleTimeoutSec * 1000 + 1000);
        // What one client that reads it takes at the peak: the answer, and what making it takes
        // (a page of stored texts at a time, as their bytes).
        const qint64 readerBefore = m_server.residentBytes();
        QProcess reader;
        reader.start(QStringLiteral("curl"), {QStringLiteral("-s"), QStringLiteral("-o"), QStringLiteral("/dev/null"),
                                              QStringLiteral("--cacert"), m_server.caFile(), QStringLiteral("-H"),
                                              QStringLiteral("Authorization: Bearer ") + m_sessionId,
                                              m_server.url(QStringLiteral("rooms/10/messages"))});
        QVERIFY(reader.waitForStarted());
        qint64 readerPeak = readerBefore;
        QDeadlineTimer readerDeadline(60000);
        while (!reader.waitForFinished(20) && !readerDeadline.hasExpired())
            readerPeak = qMax(readerPeak, m_server.residentBytes());
        QCOMPARE(reader.exitCode(), 0);
        QTest::qWait(kIdleTimeoutSec * 1000 + 1000);
        const qint64 before = m_server.residentBytes();
        const qsizetype outputBefore = m_server.process().output().size();

        const QByteArray get = "GET /api/v1/rooms/10/messages HTTP/1.1\r\nHost: x\r\nConnection: keep-alive\r\nAuthorization: Bearer "
                               + m_sessionId.toLatin1() + "\r\n\r\n";
        std::vector<std::unique_ptr<QSslSocket>> readers;
        for (int i = 0; i < 8; ++i) {
            std::unique_ptr<QSslSocket> client = clientOf(m_server);
            QVERIFY(client);
            // It takes no more than this from the network: the rest waits in the server.
            client->setReadBufferSize(1);
            client->write(get.repeated(20));
            readers.push_back(std::move(client));
        }
        QElapsedTimer elapsed;
        elapsed.start();
        qint64 peak = 0;
        const auto cutOff = [&] {
            peak = qMax(peak, m_server.residentBytes());
            return m_server.process().output().mid(outputBefore).count(QStringLiteral("HTTP connection cut off")) >= 8;
        };
        const bool allCutOff = spinUntil(cutOff, 60000);
        const qint64 cutOffMs = elapsed.elapsed();
        spinUntil([&] { return m_server.residentBytes() - before < 64 * kHoldingsMiB; }, 1500);
        const qint64 after = m_server.residentBytes();
        // The server with no answer under way: what memory it gave back after the last one may
        // still be counted in either reading.
        const qint64 baseline = qMin(before, readerBefore);
        qInfo("resident: %lld MiB before, %lld MiB at the peak, %lld MiB after, baseline %lld MiB; all cut off after "
              "%lld ms; one reader: %lld MiB at its peak from %lld MiB",
              before / kHoldingsMiB, peak / kHoldingsMiB, after / kHoldingsMiB, baseline / kHoldingsMiB, cutOffMs, readerPeak / kHoldingsMiB,
              readerBefore / kHoldingsMiB);
        QVERIFY2(allCutOff, qPrintable(m_server.process().output().mid(outputBefore).right(2000)));
        // The time-out from the moment the answers stop leaving, after they were made.
        QVERIFY2(cutOffMs < 30000, qPrintable(QString::number(cutOffMs)));
        QVERIFY2(after - before < 64 * kHoldingsMiB, qPrintable(QString::number((after - before) / kHoldingsMiB)));
        // While they were made and waited: one account's answers are made one at a time, each
        // held once, and the next only when the one before has left or gone. So the eight hold
        // at the peak what one reader does, and less than 64 MiB more.
        QVERIFY2(peak - before < readerPeak - readerBefore + 64 * kHoldingsMiB,
                 qPrintable(QStringLiteral("%1 MiB, one reader %2 MiB")
                                .arg((peak - before) / kHoldingsMiB)
                                .arg((readerPeak - readerBefore) / kHoldingsMiB)));
        // And what one answer takes while it is made is little more than its text: its stored texts
        // are never all held beside it.
        QVERIFY2(peak - baseline < 64 * kHoldingsMiB, qPrintable(QStringLiteral("%1 MiB").arg((peak - baseline) / kHoldingsMiB)));
        QVERIFY(m_server.isRunning());
        QCOMPARE(m_server.curlAs(m_sessionId, QStringLiteral("rooms/10/messages?direction=latest&limit=1")).status, 200);
        // Another account, and this one's own next session, read the same answer whole.
        for (const QString& sessionId : {m_server.login(2), m_server.login(1)}) {
            QVERIFY(!sessionId.isEmpty());
            const CurlReply again = m_server.curlAs(sessionId, QStringLiteral("rooms/10/messages"));
            QCOMPARE(again.status, 200);
            QCOMPARE(again.body.size(), whole.body.size());
        }
    }
};

KORVEL_TEST_CLASS(tst_HttpHoldings)
#include "tst_httpholdings.moc"
