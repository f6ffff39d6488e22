// What event streams that never read make the built server program hold, each case bounded in
// time (ws_holdings.py): one account's many streams in a busy room hold what the account may, not
// what each stream may; one event larger than the account's share closes the streams instead of
// waiting in each; a stream whose client sends pings and reads no pongs is no longer read. Each
// checks the server's resident memory (VmRSS, VmHWM for the peak) and that a well-behaved client
// is served beside it. The grace period is short, as what is held does not depend on it.

#include <test_support/TestMain.h>

#include "BuiltWebServer.h"
#include "ScriptClient.h"

#include <BuiltServerClient.h>
#include <TlsTestPeer.h>

#include <client_server_protocol/src/TextMessageMessages.h>

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSslCertificate>
#include <QTest>

using namespace client_server_protocol;

namespace
{
constexpr qint64 kStreamMiB = 1024 * 1024;
constexpr int kGraceMs = 3000;
const QString kHoldingsScript = QStringLiteral(WEB_TEST_SCRIPTS_DIR "/ws_holdings.py");

qint64 statusBytes(qint64 processId, const QByteArray& field)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(processId));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(field + ':'))
            return line.mid(field.size() + 1).trimmed().split(' ').value(0).toLongLong() * 1024;
    }
    return 0;
}

// The peak from here on: VmHWM starts again at VmRSS.
void resetPeak(qint64 processId)
{
    QFile clearRefs(QStringLiteral("/proc/%1/clear_refs").arg(processId));
    if (clearRefs.open(QIODevice::WriteOnly))
        clearRefs.write("5");
}

} // namespace

class tst_StreamHoldings : public QObject
{
    Q_OBJECT

    BuiltWebServer m_server;
    QSslCertificate m_certificate;
    std::unique_ptr<Client> m_author;

    qint64 pid() { return m_server.process().processId(); }

    void startScript(ScriptClient& script, const QStringList& arguments)
    {
        script.process.start(QStringLiteral("python3"),
                             QStringList{kHoldingsScript, arguments.first(), QString::number(m_server.port()), m_server.caFile()}
                                 + arguments.mid(1));
    }

    // Posts to room 10 in batches, each up to its last answer; the peak of VmRSS after each.
    qint64 post(int count, const QString& text)
    {
        qint64 peak = 0;
        constexpr int kBatch = 250;
        for (int done = 0; done < count; done += kBatch) {
            QByteArray batch;
            int last = 0;
            for (int i = 0; i < kBatch && done + i < count; ++i) {
                last = m_author->nextRequestId++;
                batch += frameOf(CreateTextMessageRequest(last, 10, 0, TextMessageType::Regular,
                                                          TextMarkupType::TextPlain, text, {}));
            }
            m_author->socket->write(batch);
            if (!answered(last))
                return -1;
            peak = qMax(peak, statusBytes(pid(), "VmRSS"));
        }
        return peak;
    }

    bool answered(int requestId)
    {
        for (;;) {
            const std::shared_ptr<NetworkMessage> message = m_author->next();
            if (!message)
                return false;
            if (message->type() == CreateTextMessageResponse().type()
                && static_cast<const Response&>(*message).requestId() == requestId)
                return true;
        }
    }

    QString cookie(qint64 userId)
    {
        const QString sessionId = m_server.login(userId);
        return sessionId.isEmpty() ? QString() : QStringLiteral("KorvelUserSessionId=") + sessionId;
    }

    // A well-behaved client beside the attack: a binary ping and a JSON request answered.
    void verifyOthersServed()
    {
        std::unique_ptr<QSslSocket> probe = m_server.pingProbe();
        QVERIFY(probe);
        QVERIFY(m_server.pingMs(probe.get()) >= 0);
        const QString sessionId = m_server.login(1);
        QVERIFY(!sessionId.isEmpty());
        QCOMPARE(m_server.curlAs(sessionId, QStringLiteral("rooms")).status, 200);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_server.start(3, 1, BuiltWebServer::FolderOnDisk,
                               {QStringLiteral("--hold-limit"), QStringLiteral("grace=%1").arg(kGraceMs)}));
        m_certificate = QSslCertificate::fromPath(m_server.caFile()).value(0);
        m_author = Client::login(m_server.port(), m_certificate, QStringLiteral("user1"), BuiltWebServer::kPassword);
        QVERIFY(m_author);
    }

    // 8 web sessions of one account, 16 streams each, none read, while the room gets its posts.
    void manyStreamsOfOneAccount_data()
    {
        QTest::addColumn<int>("sessions");
        QTest::addColumn<int>("posts");
        QTest::newRow("8 sessions x 16 streams, 25,000 posts") << 8 << 25000;
    }

    void manyStreamsOfOneAccount()
    {
        QFETCH(int, sessions);
        QFETCH(int, posts);
        const QString text(1024, u'b');
        const qint64 withoutStart = statusBytes(pid(), "VmRSS");
        const qint64 withoutPeak = post(posts, text);
        QVERIFY(withoutPeak > 0);

        QStringList arguments{QStringLiteral("streams"), QStringLiteral("16")};
        for (int i = 0; i < sessions; ++i) {
            const QString sessionCookie = cookie(2);
            QVERIFY(!sessionCookie.isEmpty());
            arguments << sessionCookie;
        }
        ScriptClient script;
        startScript(script, arguments);
        QVERIFY(script.waitForOpen());
        const qint64 withStart = statusBytes(pid(), "VmRSS");
        const qint64 withPeak = post(posts, text);
        QVERIFY(withPeak > 0);
        const qint64 without = withoutPeak - withoutStart;
        const qint64 with = withPeak - withStart;
        qInfo("posts alone: +%lld KiB; with %d streams never read: +%lld KiB", without / 1024, sessions * 16,
              with / 1024);
        QVERIFY2(with < without + 64 * kStreamMiB, qPrintable(QStringLiteral("%1 vs %2").arg(with).arg(without)));
        verifyOthersServed();
    }

    // One message of 7 MiB of control characters: its event is 42 MiB of JSON escapes. A stream
    // that reads gets it; 15 that never read cost less than 64 MiB more than that one at the
    // peak, and all are closed within 10 s.
    void oneEventLargerThanTheAccountsShare()
    {
        const QString text(7 * 1024 * 1024, QChar(1));
        constexpr qint64 kEventBytes = 42 * kStreamMiB;
        qint64 alonePeak = 0;
        {
            // What one stream that reads costs at the peak, and that it gets the event and stays.
            ScriptClient reading;
            const QString readingCookie = cookie(3);
            QVERIFY(!readingCookie.isEmpty());
            startScript(reading, {QStringLiteral("reading"), readingCookie});
            QVERIFY(reading.waitForOpen());
            const qint64 aloneBefore = statusBytes(pid(), "VmRSS");
            resetPeak(pid());
            QVERIFY(post(1, text) > 0);
            QString got;
            const QDeadlineTimer deadline(30000);
            for (int asked = 1; !deadline.hasExpired(); ++asked) {
                reading.process.write("count\n");
                got = reading.lineAfterOpen(asked, 5000);
                if (got.split(u' ').value(1).toLongLong() > kEventBytes)
                    break;
                QTest::qWait(200);
            }
            alonePeak = statusBytes(pid(), "VmHWM") - aloneBefore;
            QVERIFY2(got.endsWith(QLatin1String(" open")) && got.split(u' ').value(1).toLongLong() > kEventBytes,
                     qPrintable(got));
        }
        QTest::qWait(3000);

        ScriptClient script;
        const QString sessionCookie = cookie(3);
        QVERIFY(!sessionCookie.isEmpty());
        startScript(script, {QStringLiteral("streams"), QStringLiteral("15"), sessionCookie});
        QVERIFY(script.waitForOpen());
        const qint64 before = statusBytes(pid(), "VmRSS");
        resetPeak(pid());
        QElapsedTimer elapsed;
        elapsed.start();
        QVERIFY(post(1, text) > 0);
        QString closed;
        int asked = 0;
        while (closed != QLatin1String("closed 15") && elapsed.elapsed() < 10000) {
            script.process.write("count\n");
            closed = script.lineAfterOpen(++asked, 5000);
            QTest::qWait(200);
        }
        const qint64 closedAfterMs = elapsed.elapsed();
        if (closed != QLatin1String("closed 15"))
            qWarning().noquote() << m_server.process().output().right(3000);
        QCOMPARE(closed, QStringLiteral("closed 15"));
        // The memory of closed connections goes back to the system within a few seconds.
        (void)QTest::qWaitFor([&] { return statusBytes(pid(), "VmRSS") - before < 64 * kStreamMiB; }, 3000);
        const qint64 after = statusBytes(pid(), "VmRSS");
        const qint64 peak = statusBytes(pid(), "VmHWM");
        qInfo("closed after %lld ms; RSS %lld -> peak %lld -> %lld KiB; to one stream that reads: peak +%lld KiB",
              closedAfterMs,
              before / 1024, peak / 1024, after / 1024, alonePeak / 1024);
        QVERIFY2(after - before < 64 * kStreamMiB, qPrintable(QStringLiteral("%1 -> %2").arg(before).arg(after)));
        QVERIFY2(peak - before < alonePeak + 64 * kStreamMiB,
                 qPrintable(QStringLiteral("peak +%1 vs +%2 to one").arg(peak - before).arg(alonePeak)));
        verifyOthersServed();
    }

    void pingsNeverAnsweredAreNotRead()
    {
        ScriptClient script;
        const QString sessionCookie = cookie(2);
        QVERIFY(!sessionCookie.isEmpty());
        startScript(script, {QStringLiteral("pings"), sessionCookie, QStringLiteral("2000000")});
        QVERIFY(script.waitForOpen());
        const qint64 before = statusBytes(pid(), "VmRSS");
        resetPeak(pid());
        const QString result = script.lineAfterOpen(1, 90000);
        const qint64 peak = statusBytes(pid(), "VmHWM");
        qInfo("%s: RSS %lld -> peak %lld KiB", qPrintable(result), before / 1024, peak / 1024);
        QVERIFY2(result.startsWith(QLatin1String("sent")), qPrintable(result));
        QVERIFY2(peak - before < 32 * kStreamMiB, qPrintable(QStringLiteral("%1 -> %2").arg(before).arg(peak)));
        verifyOthersServed();
    }
};

KORVEL_TEST_CLASS(tst_StreamHoldings)
#include "tst_streamholdings.moc"
