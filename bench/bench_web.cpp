// The web layer under load, each against a baseline in the same run.
//
// wrk (2 threads, 64 keep-alive connections, KORVEL_BENCH_WRK_SECONDS, 3 by default) on
// GET /api/v1/status with a Bearer session id, through TLS, the whole entry (headers, dispatch,
// authentication, the route's JSON), against a minimal QTcpServer responder speaking TLS with the
// same certificate and writing the same reply bytes for every request. Target: at least a fifth
// of the responder's requests per second, no errors.
//
// A text message posted through the engine into a room whose 100 members each hold one WebSocket
// event stream connection (QWebSocket clients over TLS in this process), timed until every client
// has its "TextMessagesCreated" and "RoomUpdated" texts, against two prebuilt texts of the same
// size sent to the same server sockets. Target: at most twice the baseline. A message into a room
// of one stream shows what the post itself (its SQLite commit included) costs.
#include "BenchSupport.h"

#include <http_request_processor/HttpRequestProcessor.h>
#include <http_request_processor/impl/HttpRequestProcessorImpl.h>
#include <http_request_processor/impl/WebSocketServer.h>
#include <korvel_server_core/KorvelServer.h>
#include <korvel_server_core/SslCertificateManager.h>
#include <korvel_server_core/sessions/UserSession.h>
#include <korvel_server_core/sessions/UserSessionPool.h>
#include <network_message_processor/NetworkMessageProcessor.h>

#include <engine/Engine.h>
#include <engine/RoomEngine.h>
#include <engine/TextMessageEngine.h>
#include <engine/UserEngine.h>
#include <persistent_data_entities/Room.h>
#include <persistent_data_entities/User.h>
#include <persistent_data_entities/UserToRoomRelation.h>
#include <persistent_data_entities/TextMessage.h>
#include <storage/StorageCache.h>
#include <storage_cache/createStorageCache.h>
#include <storage_impl/StorageImpl.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QSslSocket>
#include <QStandardPaths>
#include <QTcpServer>
#include <QWebSocket>

#include <memory>

namespace
{

// One server as the program builds it, on a temporary folder; its certificate is made once.
struct WebServer
{
    // Members are destroyed in reverse order, so the server goes before the engine it was given a
    // pointer to, and the folder holding the database and attachments is removed last.
    QTemporaryDir dir;
    std::unique_ptr<Engine> engine;
    std::unique_ptr<KorvelServer> server;
    HttpRequestProcessor* processor = nullptr;

    WebServer()
    {
        bench::ensureApplication();
        auto* storage = new StorageImpl(dir.path() + QStringLiteral("/korvel.db"), nullptr);
        engine.reset(Engine::create(createStorageCache(storage, nullptr), nullptr));
        // Port 0 lets the system pick a free port, so runs don't collide; port() reads the real
        // one back from the server once the listeners are up.
        server = std::make_unique<KorvelServer>(KorvelServerConfig(HostPort(QStringLiteral("127.0.0.1"), 0), false,
                                                                   dir.path() + QStringLiteral("/attachments"), 1800,
                                                                   604800),
                                                engine.get(), nullptr);
        server->restartTcpUdpListeners();
        auto* processing = new NetworkMessageProcessor(server.get(), server.get());
        processor = HttpRequestProcessor::create(server.get(), processing, QString(), server.get());
        // Requests reach the processor only through this connection; the server and the processor
        // are otherwise built independently of the web route being measured.
        QObject::connect(server.get(), &KorvelServer::httpRequest, processor, &HttpRequestProcessor::onHttpRequest);
    }
    quint16 port() const { return server->listenHostPort().port(); }

    // Creates the user in the engine and puts a session straight into the pool, so no login
    // request is needed. The id is returned as raw bytes, and callers hex-encode it for the Bearer
    // header or the cookie. Each userId may be added once per server.
    QByteArray addUserWithSession(qint64 userId)
    {
        engine->userEngine()->createUser(User(userId, QStringLiteral("user%1").arg(userId), QStringLiteral("x"),
                                              UserStatus::Active, false, UserProperties(), 1, 1));
        const QByteArray id = UserSession::generateUserSessionId();
        server->userSessionPool()->createUserSession(userId, id, ClientType::Web, {}, {}, {}, false);
        return id;
    }
};

// Runs wrk as a child process against a server living in this process and turns its printed
// summary into counters. The figures to compare are requests_per_second, socket_errors and
// non_2xx; the iteration time is just the configured duration. Without wrk on the path the
// benchmark is skipped, while a wrk that does not start or prints no rate ends the program.
void runWrk(benchmark::State& state, quint16 port, const QString& path, const QStringList& headers)
{
    const QString wrk = QStandardPaths::findExecutable(QStringLiteral("wrk"));
    if (wrk.isEmpty()) {
        state.SkipWithError("wrk is not installed");
        return;
    }
    const qint64 seconds = bench::sizeFromEnvironment("KORVEL_BENCH_WRK_SECONDS", 3);
    for (auto _ : state) {
        QStringList arguments{"-t2", "-c64", QStringLiteral("-d%1s").arg(seconds), "-H", "Connection: keep-alive"};
        for (const QString& header : headers)
            arguments << QStringLiteral("-H") << header;
        QProcess process;
        process.start(wrk, arguments << QStringLiteral("https://127.0.0.1:%1%2").arg(port).arg(path));
        if (!process.waitForStarted())
            qFatal("wrk did not start");
        // The baseline's listener and its sockets live on this thread and answer only while its
        // events are processed. A blocking wait for the process would leave wrk without replies.
        while (process.state() != QProcess::NotRunning)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        const QString output = QString::fromLocal8Bit(process.readAllStandardOutput());
        // A line such as "Requests/sec:  1234.56" gives 1234.56.
        const QRegularExpressionMatch rate = QRegularExpression(QStringLiteral("Requests/sec:\\s+([0-9.]+)")).match(output);
        if (!rate.hasMatch())
            qFatal("wrk gave no rate: %s", qPrintable(output));
        state.counters["requests_per_second"] = rate.captured(1).toDouble();
        double errors = 0;
        // Without this line in the output the loop below does not run and the total stays 0. With
        // "connect 0, read 3, write 0, timeout 2" the four captures add up to 5.
        const QRegularExpressionMatch socketErrors = QRegularExpression(
            QStringLiteral("Socket errors: connect (\\d+), read (\\d+), write (\\d+), timeout (\\d+)")).match(output);
        for (int i = 1; socketErrors.hasMatch() && i <= 4; ++i)
            errors += socketErrors.captured(i).toDouble();
        const QRegularExpressionMatch non2xx = QRegularExpression(QStringLiteral("Non-2xx or 3xx responses: (\\d+)")).match(output);
        state.counters["socket_errors"] = errors;
        state.counters["non_2xx"] = non2xx.hasMatch() ? non2xx.captured(1).toDouble() : 0;
        // The time is set by hand to the length asked of wrk, so process start-up and parsing stay
        // out of it: 3 seconds is reported as 3000 ms.
        state.SetIterationTime(double(seconds));
    }
}

// Both wrk benchmarks share this one server. The application is ensured before the static is
// constructed, because the server's Qt objects still need it when statics are torn down at exit.
WebServer& statusServer()
{
    bench::ensureApplicationOutlivesStatics();
    static WebServer server;
    return server;
}

// The static makes user 1 and its session once, on the first call, so both benchmarks present the
// same session id and the user is not created a second time.
QByteArray& statusSession()
{
    static QByteArray id = statusServer().addUserWithSession(1);
    return id;
}

} // namespace

static void BM_WebWrkStatusWithBearer(benchmark::State& state)
{
    WebServer& web = statusServer();
    runWrk(state, web.port(), QStringLiteral("/api/v1/status"),
           {QStringLiteral("Authorization: Bearer ") + QString::fromLatin1(statusSession().toHex())});
}
// One iteration is already a whole wrk run, so the count is fixed at 1. UseManualTime is what
// makes the library take the value given to SetIterationTime.
BENCHMARK(BM_WebWrkStatusWithBearer)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

static void BM_WebWrkTlsResponderBaseline(benchmark::State& state)
{
    WebServer& web = statusServer();
    const SslCertificate certificate = web.server->sslCertificateManager()->sslCertificate();
    // Body and headers are written out by hand, not captured from the server. When the status
    // route's JSON or the reply headers change, this text has to change with them, or the two
    // sides no longer send the same bytes. Content-Length is computed from the body, so that part
    // follows by itself.
    const QByteArray body = "{\n    \"httpStatusCode\": 200,\n    \"userId\": 1,\n    \"userSessionId\": \""
                            + statusSession().toHex() + "\"\n}\n";
    const QByteArray reply = "HTTP/1.1 200 OK\r\nConnection: keep-alive\r\nAccess-Control-Allow-Headers: Authorization, "
                             "Origin, X-Requested-With, Content-Type, Accept, X-Filter\r\nAccess-Control-Allow-Methods: "
                             "HEAD, GET, OPTIONS, POST, PUT, DELETE\r\nCache-Control: private, max-age=0, s-maxage=0, "
                             "no-cache, no-store\r\nContent-Type: application/json\r\nContent-Length: "
                             + QByteArray::number(body.size()) + "\r\n\r\n" + body;
    struct TlsListener : QTcpServer
    {
        SslCertificate certificate;
        QByteArray reply;
        // Takes over the raw descriptor and wraps it in a QSslSocket owned by the listener, so
        // connections still open when the benchmark returns are deleted along with it.
        void incomingConnection(qintptr descriptor) override
        {
            auto* socket = new QSslSocket(this);
            socket->setSocketDescriptor(descriptor);
            socket->setLocalCertificate(certificate.certificate());
            socket->setPrivateKey(certificate.privateKey());
            // Request bytes not answered yet, one buffer per connection. It is freed on destroyed,
            // which covers both a socket deleted after disconnecting and one deleted with the
            // listener.
            auto* pending = new QByteArray;
            QObject::connect(socket, &QSslSocket::disconnected, socket, &QObject::deleteLater);
            QObject::connect(socket, &QObject::destroyed, [pending] { delete pending; });
            QObject::connect(socket, &QSslSocket::readyRead, socket, [this, socket, pending] {
                *pending += socket->readAll();
                // A read can end in the middle of a request or hold several, so each blank line
                // counts as one request and gets one reply, and the rest is kept. If pending holds
                // one full header block followed by "GET /ap", one reply is written and "GET /ap"
                // waits for the next read. This works because the requests are GETs without a
                // body.
                qsizetype at = 0;
                for (qsizetype end; (end = pending->indexOf("\r\n\r\n", at)) >= 0; at = end + 4)
                    socket->write(reply);
                pending->remove(0, at);
            });
            // Comes last, so that the certificate, the key and the handlers are in place before
            // the handshake begins.
            socket->startServerEncryption();
        }
    } listener;
    listener.certificate = certificate;
    listener.reply = reply;
    if (!listener.listen(QHostAddress::LocalHost, 0))
        qFatal("Cannot listen");
    runWrk(state, listener.serverPort(), QStringLiteral("/api/v1/status"), {});
}
BENCHMARK(BM_WebWrkTlsResponderBaseline)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

namespace
{

constexpr int kMembers = 100;

// 100 members of room 10, each with one event stream connection.
struct StreamRoom
{
    // Declared before the clients so that it outlives them: the client sockets are destroyed
    // first, then the server they are connected to.
    WebServer web;
    std::vector<std::unique_ptr<QWebSocket>> clients;
    // Texts received by all clients together, not per client. The benchmarks set it to 0 before
    // each message and then wait for a total.
    int received = 0;
    // Adds up QString lengths, that is, characters. The prebuilt baseline divides it by the number
    // of texts to get the length of its own.
    qint64 bytesReceived = 0;

    StreamRoom()
    {
        QList<UserToRoomRelation> relations;
        QList<QByteArray> sessions;
        for (qint64 userId = 1; userId <= kMembers; ++userId) {
            sessions.append(web.addUserWithSession(userId));
            relations.append(UserToRoomRelation(userId, 10, UserToRoomRelationProperties()));
        }
        web.engine->roomEngine()->createRoom(
            Room(10, RoomType::Public, QStringLiteral("room"), RoomProperties(), 1, 1), relations);
        // A room of user 1 alone, whose messages concern none of the other streams.
        web.engine->roomEngine()->createRoom(Room(11, RoomType::Public, QStringLiteral("alone"), RoomProperties(), 1, 1),
                                             {UserToRoomRelation(1, 11, UserToRoomRelationProperties())});
        for (const QByteArray& session : sessions) {
            auto client = std::make_unique<QWebSocket>();
            // A benchmark client of the server's own self-signed certificate.
            QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
            configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
            client->setSslConfiguration(configuration);
            QObject::connect(client.get(), &QWebSocket::textMessageReceived, [this](const QString& text) {
                ++received;
                bytesReceived += text.size();
            });
            QNetworkRequest request(QUrl(QStringLiteral("wss://127.0.0.1:%1/api/v1/events").arg(web.port())));
            // The event stream takes its session from a cookie holding the id in hex, where the
            // status route gets the same form in a Bearer header.
            request.setRawHeader("Cookie", "KorvelUserSessionId=" + session.toHex());
            client->open(request);
            clients.push_back(std::move(client));
        }
        // The cast is unchecked and holds only as long as HttpRequestProcessor::create returns
        // this implementation class.
        auto* stream = static_cast<http_request_processor_impl::HttpRequestProcessorImpl*>(web.processor)->webSocketServer();
        const QDeadlineTimer patience(60000);
        // open() only starts a connection; the TCP, TLS and WebSocket handshakes proceed while
        // events are processed here. The server's own count is awaited, so a client is not taken
        // as connected before its stream is registered. After 60 seconds the loop gives up and the
        // check below ends the program.
        while (stream->connectionCount() < kMembers && !patience.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        if (stream->connectionCount() != kMembers)
            qFatal("only %d of %d streams connected", stream->connectionCount(), kMembers);
    }

    // Processes events until the total reaches the given number, since the client sockets deliver
    // their texts on this thread. Callers must reset received before they post; otherwise texts of
    // the previous iteration count and it returns too early. A message to the full room needs 2 *
    // 100 = 200.
    void waitFor(int texts)
    {
        while (received < texts)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
};

// The room is built on the first call and shared by the three stream benchmarks. They call this
// before their timed loop, so opening the 100 connections is never part of a measurement.
StreamRoom& streamRoom()
{
    bench::ensureApplicationOutlivesStatics();
    static StreamRoom room;
    return room;
}

} // namespace

static void BM_WebStreamMessageTo100Members(benchmark::State& state)
{
    StreamRoom& room = streamRoom();
    for (auto _ : state) {
        room.received = 0;
        room.web.engine->textMessageEngine()->createTextMessage(1, 10, 0, TextMessageType::Regular,
                                                                TextMarkupType::TextPlain, QStringLiteral("Hello, room"),
                                                                TextMessageProperties());
        room.waitFor(2 * kMembers);
    }
    // received still holds the last iteration's total, so 200 / 100 gives 2. A higher value means
    // that more texts than the two expected ones reached the clients.
    state.counters["texts_per_client"] = double(room.received) / kMembers;
}
// Wall-clock time is used because an iteration includes waiting for the sockets, which CPU time
// would leave out.
BENCHMARK(BM_WebStreamMessageTo100Members)->Unit(benchmark::kMillisecond)->UseRealTime();

// What posting costs without the frames: the write (with its commit) and the membership checks
// of the 100 streams, none of which the room concerns but user 1's, which gets its two texts.
static void BM_WebStreamMessageToRoomOfOneStream(benchmark::State& state)
{
    StreamRoom& room = streamRoom();
    for (auto _ : state) {
        room.received = 0;
        room.web.engine->textMessageEngine()->createTextMessage(1, 11, 0, TextMessageType::Regular,
                                                                TextMarkupType::TextPlain, QStringLiteral("Hello, room"),
                                                                TextMessageProperties());
        room.waitFor(2);
    }
}
BENCHMARK(BM_WebStreamMessageToRoomOfOneStream)->Unit(benchmark::kMillisecond)->UseRealTime();

static void BM_WebStreamPrebuiltFrameBaseline(benchmark::State& state)
{
    StreamRoom& room = streamRoom();
    // Texts of the size the message gives: measured once through the real path.
    room.received = 0;
    // Earlier benchmarks in the same run have added to this sum, and the division below needs the
    // characters of this one message alone.
    room.bytesReceived = 0;
    room.web.engine->textMessageEngine()->createTextMessage(1, 10, 0, TextMessageType::Regular, TextMarkupType::TextPlain,
                                                            QStringLiteral("Hello, room"), TextMessageProperties());
    room.waitFor(2 * kMembers);
    // The two texts of a message may differ in length, so the average stands in for both: 60000
    // characters over 200 texts give 300. The total per client stays the same, apart from rounding
    // down.
    const QString text(int(room.bytesReceived / (2 * kMembers)), QLatin1Char('x'));
    auto* stream = static_cast<http_request_processor_impl::HttpRequestProcessorImpl*>(room.web.processor)->webSocketServer();
    const QList<QWebSocket*> serverSockets = stream->findChildren<QWebSocket*>();
    // Every socket must be found, because the wait below expects two texts per member: with 99
    // sockets only 198 of the 200 would ever arrive.
    if (serverSockets.size() != kMembers)
        qFatal("found %d server sockets", int(serverSockets.size()));
    for (auto _ : state) {
        room.received = 0;
        // Writes directly to the server's sockets, past the engine, the storage and the event
        // building, so only framing, TLS and delivery are timed.
        for (QWebSocket* socket : serverSockets) {
            socket->sendTextMessage(text);
            socket->sendTextMessage(text);
        }
        room.waitFor(2 * kMembers);
    }
}
BENCHMARK(BM_WebStreamPrebuiltFrameBaseline)->Unit(benchmark::kMillisecond)->UseRealTime();
