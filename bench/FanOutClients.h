#pragma once

// What the fan-out benchmarks share: a server on loopback with its engine and one room, and the
// child process of TLS clients (python3, stdlib ssl) that reads every frame the server sends them
// and checks it, so its work is not counted.

#include <korvel_server_core/KorvelServer.h>
#include <korvel_server_core/SslCertificateManager.h>

#include "BenchSupport.h"

#include <client_server_protocol/src/ConnectionMessages.h>
#include <engine/Engine.h>
#include <engine/RoomEngine.h>
#include <engine/UserEngine.h>
#include <persistent_data_entities/Room.h>
#include <persistent_data_entities/User.h>
#include <persistent_data_entities/UserToRoomRelation.h>
#include <qtaux_core/serialization/DataFrame.h>
#include <storage/StorageCache.h>
#include <storage_cache/createStorageCache.h>
#include <storage_impl/StorageImpl.h>

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <functional>
#include <memory>

namespace bench
{
// An engine on a SQLite file in the folder with the users firstUserId to lastUserId, all members
// of one public room.
inline std::unique_ptr<Engine> makeRoomEngine(const QTemporaryDir& dir, qint64 roomId, qint64 firstUserId, qint64 lastUserId)
{
    auto* storage = new StorageImpl(dir.filePath(QStringLiteral("korvel.db")), nullptr);
    std::unique_ptr<Engine> engine(Engine::create(createStorageCache(storage, nullptr), nullptr));
    QList<UserToRoomRelation> members;
    for (qint64 userId = firstUserId; userId <= lastUserId; ++userId) {
        engine->userEngine()->createUser(User(userId, QStringLiteral("user%1").arg(userId), QStringLiteral("hash"),
                                              UserStatus::Active, false, UserProperties(), 1, 1));
        members.append(UserToRoomRelation(userId, roomId, UserToRoomRelationProperties()));
    }
    engine->roomEngine()->createRoom(Room(roomId, RoomType::Public, QStringLiteral("all"), RoomProperties(), 1, 1), members);
    runEventLoopTurn();
    return engine;
}

// The server of the engine, listening on a free loopback port.
inline std::unique_ptr<KorvelServer> makeLoopbackServer(const QTemporaryDir& dir, Engine* engine)
{
    KorvelServerConfig config(HostPort(QStringLiteral("127.0.0.1"), 0), false, dir.filePath(QStringLiteral("attachments")),
                              1800, 604800);
    // Every client comes from this one address.
    config.setConnectionLimits(1000000, 1000000);
    auto server = std::make_unique<KorvelServer>(config, engine, nullptr);
    server->restartTcpUdpListeners();
    runEventLoopTurn();
    return server;
}

// The child: opens the connections, sends one frame on each (which makes it a binary client), says
// "ready", then for every "N" line on its input waits for N more frames on every connection and
// answers "ok", or "bad" at the first frame that fails its check: the framing, and with
// "checksums" as its fifth argument each frame's checksum too.
inline const char* const kFanOutClientScript = R"PY(
import asyncio, ssl, sys

port, count, cafile, first = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3], bytes.fromhex(sys.argv[4])
CHECKSUMS = sys.argv[5] == "checksums"
SIGNATURE = b"KVDEVDF:"
checked = {}

def checksum(data):
    h = 0
    for b in data:
        h = (h * 31 + (b - 256 if b > 127 else b)) & 0xFFFFFFFF
    return h - (1 << 32) if h & 0x80000000 else h

class Client(asyncio.Protocol):
    def __init__(self, rig):
        self.rig, self.buffer, self.frames = rig, bytearray(), 0
    def connection_made(self, transport):
        transport.write(first)
        self.rig.connected()
    def data_received(self, data):
        self.buffer += data
        while len(self.buffer) >= 16:
            length = int.from_bytes(self.buffer[8:12], "little", signed=True)
            if self.buffer[:8] != SIGNATURE or length < 0:
                return self.rig.bad()
            if len(self.buffer) < 16 + length:
                break
            if CHECKSUMS:
                payload = bytes(self.buffer[16:16 + length])
                expected = int.from_bytes(self.buffer[12:16], "little", signed=True)
                # Every client gets the same bytes of one event: the sum is computed once per event.
                if checked.setdefault(payload, checksum(payload)) != expected:
                    return self.rig.bad()
            del self.buffer[:16 + length]
            self.frames += 1
            self.rig.received()

class Rig:
    def __init__(self):
        self.clients, self.pending, self.waiting, self.target, self.up = [], 0, False, 0, 0
    def connected(self):
        self.up += 1
        if self.up == count:
            print("ready", flush=True)
    def bad(self):
        print("bad", flush=True)
        sys.exit(1)
    def received(self):
        self.pending -= 1
        self.check()
    def check(self):
        if self.waiting and all(c.frames >= self.target for c in self.clients):
            self.waiting = False
            print("ok", flush=True)
    def on_input(self):
        line = sys.stdin.readline()
        if not line:
            asyncio.get_event_loop().stop()
            return
        self.target += int(line)
        self.waiting = True
        self.check()

async def main():
    rig = Rig()
    context = ssl.create_default_context(cafile=cafile)
    context.check_hostname = False
    loop = asyncio.get_running_loop()
    for _ in range(count):
        _, client = await loop.create_connection(lambda: Client(rig), "127.0.0.1", port, ssl=context)
        rig.clients.append(client)
    loop.add_reader(sys.stdin.fileno(), rig.on_input)
    await asyncio.Event().wait()

try:
    asyncio.run(main())
except SystemExit:
    raise
except BaseException:
    pass
)PY";

class FanOutClients
{
public:
    enum class Check { Framing, FramingAndChecksums };

    ~FanOutClients() { stop(); }

    // Writes the server's certificate to caFile, opens `count` connections to it and serves this
    // thread's event loop (where the server accepts and classifies) until `connected` holds and
    // the child is ready.
    void start(KorvelServer* server, const QString& caFile, int count, Check check, const std::function<bool()>& connected)
    {
        QFile ca(caFile);
        if (!ca.open(QIODevice::WriteOnly))
            qFatal("cannot write the certificate");
        ca.write(server->sslCertificateManager()->sslCertificate().certificate().toPem());
        ca.close();
        const QByteArray first = DataFrame(client_server_protocol::HandshakeRequest(1, 21, HostPort(), {1}).toByteArray(false))
                                     .toByteArray();
        m_client.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_client.start(QStringLiteral("/usr/bin/python3"),
                       {QStringLiteral("-c"), QString::fromUtf8(kFanOutClientScript),
                        QString::number(server->listenHostPort().port()), QString::number(count), caFile,
                        QString::fromLatin1(first.toHex()),
                        check == Check::FramingAndChecksums ? QStringLiteral("checksums") : QStringLiteral("framing")});
        if (!m_client.waitForStarted())
            qFatal("python3 did not start");
        bool ready = false;
        while (!connected() || !ready) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            if (m_client.canReadLine())
                ready = m_client.readLine().trimmed() == "ready";
            if (m_client.state() == QProcess::NotRunning)
                qFatal("the client process ended");
        }
    }

    void stop()
    {
        if (m_client.state() == QProcess::NotRunning)
            return;
        m_client.closeWriteChannel();
        m_client.waitForFinished(10000);
    }

    // Tells the child how many frames each connection is to get next.
    void expect(int framesPerConnection) { m_client.write(QByteArray::number(framesPerConnection) + '\n'); }

    // Serves the event loop until the child has seen and checked them all.
    void waitForDeliveries()
    {
        for (;;) {
            if (m_client.canReadLine() || m_client.waitForReadyRead(60000)) {
                if (!m_client.canReadLine())
                    continue;
                const QByteArray line = m_client.readLine().trimmed();
                if (line == "ok")
                    return;
                qFatal("the client saw a bad frame: %s", line.constData());
            }
            if (m_client.state() == QProcess::NotRunning)
                qFatal("the client process ended");
        }
    }

private:
    QProcess m_client;
};
} // namespace bench
