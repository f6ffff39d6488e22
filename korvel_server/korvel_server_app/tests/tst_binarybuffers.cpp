// What the built server's binary connections hold and how their frames are cut, each case bounded
// in time: logged-in connections that each sent one large frame and then idle hold what idle ones
// do; before a session, a header announcing more than any frame may carry loses only its
// signature, and the frames behind it are read, while a frame too large for a connection without a
// session is skipped whole and the connection goes on.

#include <test_support/TestMain.h>

#include "BuiltServer.h"
#include "BuiltServerClient.h"
#include "TlsTestPeer.h"

#include <client_server_protocol/src/ConnectionMessages.h>
#include <client_server_protocol/src/TextMessageMessages.h>
#include <qtaux_core/serialization/DataFrame.h>

#include <QElapsedTimer>
#include <QHash>
#include <QTest>

#include <csignal>
#include <memory>
#include <vector>

using namespace client_server_protocol;

namespace
{
constexpr qint64 kKiB = 1024;
constexpr qint64 kMiB = 1024 * kKiB;
constexpr qsizetype kPiece = 256 * kKiB;

// A text message to a room nobody is in, whose frame data is about `dataBytes` long: read whole by
// the server and answered with its refusal.
CreateTextMessageRequest largeRequest(int requestId, qint64 dataBytes)
{
    const auto request = [requestId](qsizetype characters) {
        return CreateTextMessageRequest(requestId, 999999, 0, TextMessageType::Regular, TextMarkupType::TextPlain,
                                        QString(characters, u'a'), QByteArray());
    };
    const qint64 base = request(0).toByteArray(false).size();
    const qint64 perCharacter = request(1000).toByteArray(false).size() - base;
    return request(qsizetype((dataBytes - base) * 1000 / qMax<qint64>(perCharacter, 1)));
}
} // namespace

class tst_BinaryBuffers : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // 200 logged-in connections each send a 4 MiB frame, have it answered, and idle: the server
    // holds less than 256 KiB per connection more than before they connected. The allocator keeps up to its trim
    // threshold free at the top of each thread's arena (HeapTrim), however many connections there
    // are: that is in the start level, taken after as many connections have sent such frames and
    // closed.
    void idleConnectionsAfterALargeFrameHoldLittle()
    {
        constexpr int kConnections = 200;
        constexpr qint64 kFrameBytes = 4 * kMiB;
        constexpr int kAtOnce = 1;
        constexpr int kKeepAliveId = 900000;
        const std::unique_ptr<BuiltServer> server = BuiltServer::start();
        QVERIFY(server);
        // The frames differ in their request id alone: each is made once, not for every client.
        QHash<int, QByteArray> frames;
        const auto sendLargeFrames = [&frames](std::vector<std::unique_ptr<Client>>& clients) {
            // A round takes tens of seconds on a loaded machine: the clients waiting their turn, or
            // done with it, ping now and then, or the server drops them as silent.
            QElapsedTimer sinceKeepAlive;
            sinceKeepAlive.start();
            // One at a time, as clients that send large messages now and then: what frames at once
            // leave in the allocator's arenas depends on how they met on the threads.
            for (size_t first = 0; first < clients.size(); first += kAtOnce) {
                if (sinceKeepAlive.elapsed() > 10000) {
                    for (const std::unique_ptr<Client>& client : clients)
                        client->send(PingRequest(kKeepAliveId, 0, 0));
                    sinceKeepAlive.restart();
                }
                const size_t end = qMin(clients.size(), first + kAtOnce);
                for (size_t i = first; i < end; ++i) {
                    Client& client = *clients[i];
                    QByteArray& frame = frames[client.nextRequestId];
                    if (frame.isEmpty())
                        frame = frameOf(largeRequest(client.nextRequestId, kFrameBytes));
                    // Out at the pace the server reads it: the wait for the answer turns the loop
                    // only every 10 ms. A quarter of a MiB at a time: the whole frame in one write
                    // grows the TLS layer's buffers to 4 MiB, with a copy at each doubling.
                    for (qsizetype at = 0; at < frame.size(); at += kPiece) {
                        client.socket->write(frame.constData() + at, qMin(kPiece, frame.size() - at));
                        while (client.socket->bytesToWrite() + client.socket->encryptedBytesToWrite() > 0
                               && client.socket->waitForBytesWritten(30000)) {
                        }
                    }
                }
                for (size_t i = first; i < end; ++i) {
                    Client& client = *clients[i];
                    const int requestId = client.nextRequestId++;
                    std::shared_ptr<NetworkMessage> answer;
                    while ((answer = client.next())
                           && !(answer->type() == NetworkMessageType::CreateTextMessageResponse
                                && static_cast<const Response&>(*answer).requestId() == requestId)) {
                    }
                    if (!answer)
                        return false;
                    client.buffer = QByteArray();
                }
            }
            return true;
        };
        // Half of them bob's, half alice's, logged in side by side.
        const auto loginAll = [&server](std::vector<std::unique_ptr<Client>>& clients, int count) {
            std::vector<std::unique_ptr<Client>> bobs = Client::loginMany(
                count - count / 2, server->port, server->certificate, QStringLiteral("bob"), BuiltServer::kBobPassword);
            std::vector<std::unique_ptr<Client>> alices = Client::loginMany(
                count / 2, server->port, server->certificate, QStringLiteral("alice"), BuiltServer::kAlicePassword);
            if (int(bobs.size()) != count - count / 2 || int(alices.size()) != count / 2)
                return false;
            for (int i = 0; i < count; ++i)
                clients.push_back(std::move(i % 2 ? alices[i / 2] : bobs[i / 2]));
            return true;
        };
        {
            // Every worker thread has read such frames (the connections go to threads at random).
            std::vector<std::unique_ptr<Client>> earlier;
            QVERIFY(loginAll(earlier, kConnections));
            QVERIFY(sendLargeFrames(earlier));
        }
        QTest::qWait(3000);
        const qint64 rssBefore = server->residentBytes();

        std::vector<std::unique_ptr<Client>> clients;
        QVERIFY(loginAll(clients, kConnections));
        const qint64 rssLoggedIn = server->residentBytes();
        const CreateTextMessageRequest probe = largeRequest(1, kFrameBytes);
        const qint64 frameData = probe.toByteArray(false).size();
        QVERIFY2(frameData > kFrameBytes - 4 * kKiB && frameData <= kFrameBytes, qPrintable(QString::number(frameData)));
        QVERIFY(sendLargeFrames(clients));
        qint64 rssAfter = 0;
        const bool isLittle = QTest::qWaitFor(
            [&] {
                rssAfter = server->residentBytes();
                return (rssAfter - rssBefore) / kConnections < 256 * kKiB;
            },
            15000);
        qInfo() << "per connection KiB: logged in" << (rssLoggedIn - rssBefore) / kConnections / kKiB
                << "after the frames, idle" << (rssAfter - rssBefore) / kConnections / kKiB;
        QVERIFY2(isLittle, qPrintable(QString::number((rssAfter - rssBefore) / kConnections / kKiB)));
        // Still served.
        for (const std::unique_ptr<Client>& client : clients)
            QVERIFY(client->ask<PingResponse>(PingRequest(client->nextRequestId++, 0, 0)));
        clients.clear();
        QVERIFY(server->process->signalAndWait(SIGTERM));
    }

    void headersBeforeASessionFollowTheFraming_data()
    {
        QTest::addColumn<QByteArray>("before");
        const QByteArray ofTheMaximum(DataFrame::MaxDataLength, 'x');
        QTest::newRow("a header of 8388609 bytes") << frameHeaderOf(DataFrame::MaxDataLength + 1);
        QTest::newRow("a header of the largest length") << frameHeaderOf(std::numeric_limits<qint32>::max());
        QTest::newRow("a header of a negative length") << frameHeaderOf(-1);
        QTest::newRow("a whole frame of 8388608 bytes") << frameHeaderOf(DataFrame::MaxDataLength) + ofTheMaximum;
        QTest::newRow("a whole frame of 32769 bytes") << frameHeaderOf(32769) + QByteArray(32769, 'x');
    }

    // On a connection that has not logged in, the ping behind each is answered.
    void headersBeforeASessionFollowTheFraming()
    {
        QFETCH(QByteArray, before);
        if (!m_server) {
            m_server = BuiltServer::start();
            QVERIFY(m_server);
        }
        Client client;
        client.socket = connectTlsClient(m_server->port, m_server->certificate);
        QVERIFY(client.socket);
        const qsizetype outputBefore = m_server->process->output().size();
        client.socket->write(before);
        const auto pong = client.ask<PingResponse>(PingRequest(8, 0, 0));
        QVERIFY2(pong, qPrintable(m_server->process->output().mid(outputBefore).right(2000)));
        // Logged alone, or in the reader's line of what one pass dropped.
        const QString logged = m_server->process->output().mid(outputBefore);
        QVERIFY2(logged.contains(QStringLiteral("Invalid dataLength:"))
                     || logged.contains(QStringLiteral("with an invalid dataLength")),
                 qPrintable(logged.right(2000)));
    }

    void cleanupTestCase()
    {
        if (m_server)
            QVERIFY(m_server->process->signalAndWait(SIGTERM));
    }

private:
    std::unique_ptr<BuiltServer> m_server;
};

KORVEL_TEST_CLASS(tst_BinaryBuffers)
#include "tst_binarybuffers.moc"
