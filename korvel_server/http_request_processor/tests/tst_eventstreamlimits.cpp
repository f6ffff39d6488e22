// The event stream's bounds against the built server program, with clients that break the rules
// over raw TLS (ws_hostile.py): a data message over the stream's small limit, sent as one frame or
// as an unfinished run of frames, is not read but closes the stream; a client that never reads
// its events is closed before its backlog grows large; a session opens only so many streams.

#include <test_support/TestMain.h>

#include "BuiltWebServer.h"
#include "ScriptClient.h"

#include <BuiltServerClient.h>
#include <TlsTestPeer.h>

#include <client_server_protocol/src/TextMessageMessages.h>
#include <http_request_processor/impl/WebSocketConnection.h>
#include <http_request_processor/impl/WebSocketServer.h>

#include <QElapsedTimer>
#include <QProcess>
#include <QSslCertificate>
#include <QTest>

using namespace client_server_protocol;
using http_request_processor_impl::WebSocketConnection;
using http_request_processor_impl::WebSocketServer;

namespace
{
constexpr qint64 kMiB = 1024 * 1024;
const QString kScript = QStringLiteral(WEB_TEST_SCRIPTS_DIR "/ws_hostile.py");

} // namespace

// The tests share one server program, started in a process of its own, which lets them measure its
// memory from outside. A script plays the misbehaving client and reports its outcome as one line
// of words.
class tst_EventStreamLimits : public QObject
{
    Q_OBJECT

    BuiltWebServer m_server;
    // One session serves the scripts of all the tests, so their streams count towards the same
    // limit per session. That is why each test waits for its script to finish before it ends.
    QString m_cookie;

    // The mode selects the script's behaviour. The last argument is left out when empty, as for
    // "no-read", which takes none.
    void startScript(ScriptClient& script, const QString& mode, const QString& argument = {})
    {
        QStringList arguments{kScript, mode, QString::number(m_server.port()), m_server.caFile(), m_cookie};
        if (!argument.isEmpty())
            arguments << argument;
        script.process.start(QStringLiteral("python3"), arguments);
    }

private Q_SLOTS:
    // The login is for user 2, who listens. User 1 is left for the test that needs an author.
    void initTestCase()
    {
        QVERIFY(m_server.start(2, 1));
        const QString sessionId = m_server.login(2);
        QVERIFY(!sessionId.isEmpty());
        m_cookie = QStringLiteral("KorvelUserSessionId=") + sessionId;
    }

    void dataMessageOverTheLimit_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<bool>("closes");

        // Taken from the server's own constant, so the rows stay on both sides of the limit when
        // it changes: exactly that many bytes are accepted, one more closes the stream.
        const qint64 limit = WebSocketConnection::kMaxIncomingBytes;
        QTest::newRow("a message at the limit") << QStringLiteral("big-frame") << limit << false;
        QTest::newRow("one byte over") << QStringLiteral("big-frame") << limit + 1 << true;
        // 200 MiB is far above the 16 MiB of growth the test permits, so a server that kept the
        // message in memory would be caught.
        QTest::newRow("one frame of 200 MiB") << QStringLiteral("big-frame") << 200 * kMiB << true;
        QTest::newRow("an unfinished message of 200 MiB") << QStringLiteral("fragments") << 200 * kMiB << true;
    }

    void dataMessageOverTheLimit()
    {
        QFETCH(QString, mode);
        QFETCH(qint64, bytes);
        QFETCH(bool, closes);
        // Measured with the stream not yet open, so the stream's own cost counts towards the
        // growth as well.
        const qint64 before = m_server.residentBytes();
        ScriptClient script;
        startScript(script, mode, QString::number(bytes));
        QVERIFY(script.waitForOpen());
        qint64 peak = before;
        QString result;
        // The short wait for a result doubles as the sampling interval: the memory is read again
        // on each turn until the script reports or exits.
        while (result.isEmpty() && script.process.state() != QProcess::NotRunning) {
            peak = qMax(peak, m_server.residentBytes());
            result = script.result(20);
        }
        // The script may have written its line just before exiting, so the output is read once
        // more.
        if (result.isEmpty())
            result = script.result(1000);
        QVERIFY(script.waitForFinished());
        const QStringList words = result.split(QLatin1Char(' '));
        QVERIFY2(words.size() == 3 || words.size() == 2, qPrintable(result));
        // For large messages the last word must be a number below the size asked for, which shows
        // that the close came before everything was sent. Small ones are exempt, as they can be
        // gone before the close arrives.
        if (closes) {
            QVERIFY2(words.at(0) == QLatin1String("closed"), qPrintable(result));
            // Closed long before the rest of a large message got through.
            if (bytes > kMiB)
                QVERIFY2(words.last().toLongLong() < bytes, qPrintable(result));
        } else {
            QVERIFY2(words.at(0) == QLatin1String("open-still"), qPrintable(result));
        }
        qInfo("%s: server RSS %lld -> peak %lld KiB", qPrintable(result), before / 1024, peak / 1024);
        // The bound holds for the accepted message as well as for the refused ones.
        QVERIFY2(peak - before < 16 * kMiB, qPrintable(QStringLiteral("%1 -> %2").arg(before).arg(peak)));
        QVERIFY(m_server.isRunning());
    }

    // 15,000 edits of a message of 3 KiB make 30,000 events for the stream, which reads none:
    // about 90 MiB, nearly twice what the server may gain here, held whole were it unbounded.
    void streamThatNeverReads()
    {
        ScriptClient script;
        startScript(script, QStringLiteral("no-read"));
        // The stream must be open before the edits begin, or their events would not pile up for
        // it.
        QVERIFY(script.waitForOpen());
        // The author uses the server's own protocol on a separate connection, so the edits do not
        // depend on the stalled stream.
        const std::unique_ptr<Client> author = Client::login(
            m_server.port(), QSslCertificate::fromPath(m_server.caFile()).value(0), QStringLiteral("user1"),
            BuiltWebServer::kPassword);
        QVERIFY(author);
        const auto created = author->ask<CreateTextMessageResponse>(CreateTextMessageRequest(
            author->nextRequestId++, 10, 0, TextMessageType::Regular, TextMarkupType::TextPlain, QStringLiteral("x"), {}));
        QVERIFY(created && created->createdTextMessageId() > 0);
        // Taken after the login and the first message, so that the growth is that of the edits.
        const qint64 before = m_server.residentBytes();
        qint64 peak = before;
        constexpr int kEdits = 15000;
        constexpr int kBatch = 250;
        // 15,000 edits in steps of 250 give 60 batches, with one memory reading after each.
        for (int edit = 0; edit < kEdits; edit += kBatch) {
            QByteArray batch;
            int last = 0;
            for (int i = 0; i < kBatch; ++i) {
                last = author->nextRequestId++;
                // The letter follows the running number of the edit, so neighbouring texts differ
                // even across batches: edit 249 writes "p" (249 % 26 = 15) and edit 250 writes
                // "q".
                batch += frameOf(UpdateTextMessageRequest(last, created->createdTextMessageId(), TextMessageType::Regular,
                                                          TextMarkupType::TextPlain,
                                                          QString(3 * 1024, QChar(u'a' + (edit + i) % 26)), {}));
            }
            author->socket->write(batch);
            // Up to the batch's last answer; the events that come with them are dropped.
            bool answered = false;
            // Reading up to the batch's last answer keeps the author's own connection drained and
            // holds the next batch back until the server has caught up.
            while (!answered) {
                const std::shared_ptr<NetworkMessage> message = author->next();
                QVERIFY2(message, "the server closed the author's connection");
                // The type is compared first, because the cast to Response is valid just for
                // messages that are responses.
                answered = message->type() == UpdateTextMessageResponse().type()
                           && static_cast<const Response&>(*message).requestId() == last;
            }
            peak = qMax(peak, m_server.residentBytes());
        }
        // Tells the script to start reading at last, so that it can find out whether the server
        // has closed the stream.
        script.process.write("read\n");
        script.process.closeWriteChannel();
        const QString result = script.result(30000);
        qInfo("%s: server RSS %lld -> peak %lld KiB", qPrintable(result), before / 1024, peak / 1024);
        QVERIFY2(result.startsWith(QLatin1String("closed")), qPrintable(result));
        QVERIFY2(peak - before < 48 * kMiB, qPrintable(QStringLiteral("%1 -> %2").arg(before).arg(peak)));
        QVERIFY(script.waitForFinished());
    }

    void streamsOfOneSession_data()
    {
        QTest::addColumn<int>("streams");
        QTest::addColumn<int>("closed");
        // The limit itself must close nothing, and one stream more must cost exactly one stream,
        // not the whole session.
        QTest::newRow("as many as allowed") << WebSocketServer::kMaxStreamsPerSession << 0;
        QTest::newRow("one more") << WebSocketServer::kMaxStreamsPerSession + 1 << 1;
    }

    void streamsOfOneSession()
    {
        QFETCH(int, streams);
        QFETCH(int, closed);
        ScriptClient script;
        startScript(script, QStringLiteral("streams"), QString::number(streams));
        // Relies on the earlier scripts having finished, since a stream still open from them would
        // use up part of the session's allowance.
        QVERIFY(script.waitForOpen());
        QCOMPARE(script.result(30000), QStringLiteral("closed %1").arg(closed));
        QVERIFY(script.waitForFinished());
    }
};

KORVEL_TEST_CLASS(tst_EventStreamLimits)
#include "tst_eventstreamlimits.moc"
