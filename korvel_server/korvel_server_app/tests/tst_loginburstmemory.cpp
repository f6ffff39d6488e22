// What the built server keeps of a burst of logins: once it is over, the memory the handshakes and
// checks used only for a while has gone back to the system.

#include <test_support/TestMain.h>

#include "BuiltServer.h"
#include "BuiltServerClient.h"

#include <client_server_protocol/src/ConnectionMessages.h>
#include <korvel_server_core/HeapTrim.h>

#include <QTest>

#include <csignal>
#include <memory>
#include <vector>

using namespace client_server_protocol;

class tst_LoginBurstMemory : public QObject
{
    Q_OBJECT

    static constexpr qint64 kKibibyte = 1024;
    // What a trim still finds to give back, per connection, once the burst is over: none here;
    // 26-40 KiB when the burst left its handshakes' memory resident.
    static constexpr qint64 kLeftOverBytes = 8 * kKibibyte;
    // What an idle logged-in connection holds at most, from a fresh start: 36-49 KiB on 2 to 15
    // cores, 65 seen on a larger machine. Each thread's arena keeps what lies free at its top
    // (malloc_trim leaves it), so the figure grows with the cores the connections are spread on.
    static constexpr qint64 kIdleBytes = 96 * kKibibyte;

private Q_SLOTS:
    // 400 connections log in in four waves and idle. The freed blocks lie between those of the
    // connections that stay, where no heap top shrinks: before, they stayed resident until some
    // connection closed. The trim after a close, which ran before as now, is the yardstick: once
    // the burst is over, it finds almost nothing more to give back.
    void aBurstOfLoginsLeavesWhatIdleConnectionsHold()
    {
        constexpr int kConnections = 400;
        constexpr int kWaves = 4;
        // The trims' checks see the turnover stop, then trim: well within this.
        constexpr int kSettleMs = int(3 * HeapTrim::CheckIntervalMs) + 1000;
        const std::unique_ptr<BuiltServer> server = BuiltServer::start();
        QVERIFY(server);
        // Its close, later, makes the server trim as it did before.
        std::unique_ptr<Client> leaving =
            Client::login(server->port, server->certificate, QStringLiteral("alice"), BuiltServer::kAlicePassword);
        QVERIFY(leaving);
        QTest::qWait(kSettleMs);
        const qint64 rssBefore = server->residentBytes();
        std::vector<std::unique_ptr<Client>> clients;
        for (int wave = 0; wave < kWaves; ++wave) {
            std::vector<std::unique_ptr<Client>> logged = Client::loginMany(
                kConnections / kWaves, server->port, server->certificate, QStringLiteral("bob"), BuiltServer::kBobPassword);
            QCOMPARE(int(logged.size()), kConnections / kWaves);
            for (std::unique_ptr<Client>& client : logged)
                clients.push_back(std::move(client));
        }
        const qint64 rssLoggedIn = server->residentBytes();
        // Kept from the silence limit until it goes.
        QVERIFY(leaving->ask<PingResponse>(PingRequest(leaving->nextRequestId++, 0, 0)));
        QTest::qWait(kSettleMs);
        const qint64 rssIdle = server->residentBytes();

        leaving.reset();
        QTest::qWait(kSettleMs);
        const qint64 rssTrimmed = server->residentBytes();

        const auto perConnection = [](qint64 bytes) { return bytes / kConnections / kKibibyte; };
        qInfo() << "per connection KiB: logged in" << perConnection(rssLoggedIn - rssBefore) << "idle"
                << perConnection(rssIdle - rssBefore) << "after a trim" << perConnection(rssTrimmed - rssBefore);
        QVERIFY2((rssIdle - rssTrimmed) / kConnections < kLeftOverBytes,
                 qPrintable(QString::number(perConnection(rssIdle - rssTrimmed))));
        QVERIFY2((rssIdle - rssBefore) / kConnections < kIdleBytes, qPrintable(QString::number(perConnection(rssIdle - rssBefore))));
        for (const std::unique_ptr<Client>& client : clients)
            QVERIFY(client->ask<PingResponse>(PingRequest(client->nextRequestId++, 0, 0)));
        clients.clear();
        QVERIFY(server->process->signalAndWait(SIGTERM));
    }
};

KORVEL_TEST_CLASS(tst_LoginBurstMemory)
#include "tst_loginburstmemory.moc"
