// Share-files against the built server program, by curl over TLS: one room named thousands of
// times and far more rooms than a request may name. The server stays up and answers (the shares
// made, or 400), and another client's pings are answered quickly all the while.

#include <test_support/TestMain.h>

#include "BuiltWebServer.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonObject>
#include <QProcess>
#include <QTest>

namespace
{
constexpr int kRooms = 300;
// The issue this guards against measured a turn of the whole request; an answer takes
// milliseconds.
constexpr qint64 kPingBoundMs = 100;
}

class tst_ShareFilesBounds : public QObject
{
    Q_OBJECT

    BuiltWebServer m_server;
    QString m_sessionId;
    QString m_filePath;

private Q_SLOTS:
    void initTestCase()
    {
        // Every turn that writes ends in a COMMIT whose fsync the disk of a busy machine may take
        // 100 ms for; in memory, what is measured is the server's own work.
        QVERIFY(m_server.start(2, kRooms, BuiltWebServer::FolderInMemory));
        m_sessionId = m_server.login(2);
        QVERIFY(!m_sessionId.isEmpty());
        m_filePath = QDir::temp().filePath(QStringLiteral("tst_sharefilesbounds-%1.txt").arg(QCoreApplication::applicationPid()));
        QFile file(m_filePath);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write("x") == 1);
    }

    void cleanupTestCase() { QFile::remove(m_filePath); }

    void roomsOfOneRequest_data()
    {
        QTest::addColumn<int>("distinctRooms");
        QTest::addColumn<int>("timesEach");
        QTest::addColumn<int>("status");

        QTest::newRow("one room 3,000 times: one share") << 1 << 3000 << 200;
        QTest::newRow("the most rooms a request may name, twice each") << 100 << 2 << 200;
        QTest::newRow("one room more") << 101 << 1 << 400;
        QTest::newRow("300 distinct rooms") << kRooms << 1 << 400;
    }

    void roomsOfOneRequest()
    {
        QFETCH(int, distinctRooms);
        QFETCH(int, timesEach);
        QFETCH(int, status);
        const qint64 messagesBefore = m_server.count(QStringLiteral("SELECT count(*) FROM TEXT_MESSAGE"));
        const std::unique_ptr<QSslSocket> probe = m_server.pingProbe();
        QVERIFY(probe);
        QVERIFY(m_server.pingMs(probe.get()) >= 0);

        QString query;
        for (int time = 0; time < timesEach; ++time) {
            for (int room = 0; room < distinctRooms; ++room)
                query += QStringLiteral("%1roomId=%2").arg(query.isEmpty() ? QLatin1Char('?') : QLatin1Char('&')).arg(10 + room);
        }
        const QString checksum = QString::fromLatin1(QCryptographicHash::hash("x", QCryptographicHash::Sha1).toHex());
        QProcess curl;
        curl.start(QStringLiteral("curl"),
                   {QStringLiteral("-s"), QStringLiteral("-i"), QStringLiteral("--cacert"), m_server.caFile(),
                    QStringLiteral("-H"), QStringLiteral("Authorization: Bearer ") + m_sessionId, QStringLiteral("-F"),
                    QStringLiteral("message={\"content\":\"shared\"};type=application/json"), QStringLiteral("-F"),
                    QStringLiteral("file=@%1;headers=\"Content-SHA1: %2\"").arg(m_filePath, checksum),
                    m_server.url(QStringLiteral("share-files") + query)});
        QVERIFY(curl.waitForStarted());
        qint64 slowest = 0;
        QElapsedTimer elapsed;
        elapsed.start();
        while (curl.state() != QProcess::NotRunning && elapsed.elapsed() < 60000) {
            const qint64 roundTrip = m_server.pingMs(probe.get());
            QVERIFY2(roundTrip >= 0, "no answer to a ping");
            slowest = qMax(slowest, roundTrip);
        }
        QVERIFY(curl.state() == QProcess::NotRunning || curl.waitForFinished(1000));
        const QByteArray reply = curl.readAllStandardOutput();
        QVERIFY2(m_server.isRunning(), qPrintable(m_server.process().output().right(2000)));
        qInfo("slowest ping round trip meanwhile: %lld ms", slowest);
        QVERIFY2(slowest < kPingBoundMs, qPrintable(QString::number(slowest)));
        QVERIFY2(reply.startsWith("HTTP/1.1 " + QByteArray::number(status)), reply.left(500).constData());

        const qint64 shared = m_server.count(QStringLiteral("SELECT count(*) FROM TEXT_MESSAGE")) - messagesBefore;
        if (status == 200) {
            QVERIFY(reply.contains("{\"httpStatusCode\":200}") || reply.contains("\"httpStatusCode\": 200"));
            QCOMPARE(shared, qint64(distinctRooms));
            // One stored file each, all ready.
            QCOMPARE(m_server.count(QStringLiteral("SELECT count(*) FROM ATTACHMENT WHERE ATTACHMENT_STATE = 15 AND "
                                                   "TEXT_MESSAGE_ID IN (SELECT TEXT_MESSAGE_ID FROM TEXT_MESSAGE "
                                                   "ORDER BY TEXT_MESSAGE_ID DESC LIMIT %1)")
                                        .arg(distinctRooms)),
                     qint64(distinctRooms));
        } else {
            QVERIFY2(reply.contains("Too many rooms: at most 100 per request"), reply.right(300).constData());
            QCOMPARE(shared, qint64(0));
        }
        QVERIFY(m_server.pingMs(probe.get()) >= 0);
    }
};

KORVEL_TEST_CLASS(tst_ShareFilesBounds)
#include "tst_sharefilesbounds.moc"
