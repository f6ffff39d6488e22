// A multipart upload read by the HTTP request stream reader into its part's temporary file, against
// the same bytes written straight into a QTemporaryFile in 512 KiB blocks. The body is
// KORVEL_BENCH_HTTP_UPLOAD_BYTES long (64 MiB by default), of pseudo-random bytes, so CR bytes that
// start no delimiter turn up as in a real file.
//
// And a fixed JSON reply served to wrk (keep-alive, 2 threads, 64 connections, for
// KORVEL_BENCH_WRK_SECONDS, 3 by default) through the library, against a minimal QTcpServer
// responder that writes the same bytes for every request it sees. Requests per second and socket
// errors are the counters; skipped when wrk is not installed.
#include "BenchSupport.h"

#include <http_server_core/HttpRequest.h>
#include <http_server_core/HttpRequestContext.h>
#include <http_server_core/HttpResponse.h>
#include <http_server_core/HttpServer.h>
#include <http_server_core/impl/HttpRequestStreamReader.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryFile>

#include <memory>

namespace
{
const QByteArray& uploadData()
{
    static const QByteArray data = [] {
        QByteArray bytes(bench::sizeFromEnvironment("KORVEL_BENCH_HTTP_UPLOAD_BYTES", 64 << 20), Qt::Uninitialized);
        QRandomGenerator generator(42);
        generator.fillRange(reinterpret_cast<quint32*>(bytes.data()), bytes.size() / 4);
        return bytes;
    }();
    return data;
}

const QByteArray& uploadRequest()
{
    static const QByteArray body = "--bench-boundary\r\nContent-Disposition: form-data; name=\"file\"; filename=\"a.bin\"\r\n\r\n"
                                   + uploadData() + "\r\n--bench-boundary--\r\n";
    static const QByteArray request = "POST /upload HTTP/1.1\r\nHost: h\r\nContent-Type: multipart/form-data; boundary=\"bench-boundary\"\r\n"
                                      "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
    return request;
}
}

static void BM_HttpMultipartIntoTemporaryFile(benchmark::State& state)
{
    bench::ensureApplication();
    const QByteArray& request = uploadRequest();
    for (auto _ : state) {
        QBuffer socket;
        socket.setData(request);
        // Unbuffered: one copy out of the device, as a socket's own read buffer gives.
        socket.open(QIODevice::ReadOnly | QIODevice::Unbuffered);
        http_server_core_impl::HttpRequestStreamReader reader(&socket, nullptr);
        std::unique_ptr<HttpRequest> published;
        QObject::connect(&reader, &http_server_core_impl::HttpRequestStreamReader::httpRequestReady, &reader,
                         [&](HttpRequest* request) { published.reset(request); });
        reader.onTcpSocketReadyRead();
        if (!published || published->multipartFormData().parts.size() != 1
            || published->multipartFormData().parts[0].data->size() != uploadData().size())
            qFatal("The upload was not read");
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * uploadData().size());
}
BENCHMARK(BM_HttpMultipartIntoTemporaryFile)->Unit(benchmark::kMillisecond)->UseRealTime();

static void BM_HttpTemporaryFileBaseline(benchmark::State& state)
{
    const QByteArray& data = uploadData();
    constexpr qsizetype kBlock = 512 << 10;
    for (auto _ : state) {
        QTemporaryFile file;
        if (!file.open())
            qFatal("No temporary file");
        for (qsizetype at = 0; at < data.size(); at += kBlock) {
            const qsizetype size = qMin(kBlock, data.size() - at);
            if (file.write(data.constData() + at, size) != size)
                qFatal("Temporary file write failed");
        }
        file.flush();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * data.size());
}
BENCHMARK(BM_HttpTemporaryFileBaseline)->Unit(benchmark::kMillisecond)->UseRealTime();

namespace
{
const QByteArray kJsonReply = "{\n    \"httpStatusCode\": 200,\n    \"status\": \"ok\"\n}\n";

// What the library writes for kJsonReply, byte for byte.
QByteArray wholeJsonResponse()
{
    return "HTTP/1.1 200 OK\r\nConnection: keep-alive\r\nContent-Type: application/json\r\nContent-Length: "
           + QByteArray::number(kJsonReply.size()) + "\r\n\r\n" + kJsonReply;
}

// Runs wrk against the port while the event loop serves it; fills the counters.
void runWrk(benchmark::State& state, quint16 port)
{
    const QString wrk = QStandardPaths::findExecutable(QStringLiteral("wrk"));
    if (wrk.isEmpty()) {
        state.SkipWithError("wrk is not installed");
        return;
    }
    const qint64 seconds = bench::sizeFromEnvironment("KORVEL_BENCH_WRK_SECONDS", 3);
    for (auto _ : state) {
        QProcess process;
        process.start(wrk, {"-t2", "-c64", QStringLiteral("-d%1s").arg(seconds), "-H", "Connection: keep-alive",
                            QStringLiteral("http://127.0.0.1:%1/").arg(port)});
        if (!process.waitForStarted())
            qFatal("wrk did not start");
        while (process.state() != QProcess::NotRunning)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        const QString output = QString::fromLocal8Bit(process.readAllStandardOutput());
        const QRegularExpressionMatch rate = QRegularExpression(QStringLiteral("Requests/sec:\\s+([0-9.]+)")).match(output);
        if (!rate.hasMatch())
            qFatal("wrk gave no rate: %s", qPrintable(output));
        state.counters["requests_per_second"] = rate.captured(1).toDouble();
        // "Socket errors: connect 0, read 0, write 0, timeout 0" appears only when there were some.
        double errors = 0;
        const QRegularExpressionMatch socketErrors = QRegularExpression(
            QStringLiteral("Socket errors: connect (\\d+), read (\\d+), write (\\d+), timeout (\\d+)")).match(output);
        if (socketErrors.hasMatch()) {
            for (int i = 1; i <= 4; ++i)
                errors += socketErrors.captured(i).toDouble();
        }
        const QRegularExpressionMatch non2xx = QRegularExpression(QStringLiteral("Non-2xx or 3xx responses: (\\d+)")).match(output);
        state.counters["socket_errors"] = errors;
        state.counters["non_2xx"] = non2xx.hasMatch() ? non2xx.captured(1).toDouble() : 0;
        state.SetIterationTime(double(seconds));
    }
}
}

static void BM_HttpWrkLibraryJson(benchmark::State& state)
{
    bench::ensureApplication();
    QTcpServer listener;
    HttpServer server;
    QObject::connect(&listener, &QTcpServer::pendingConnectionAvailable, &server, [&] {
        while (QTcpSocket* socket = listener.nextPendingConnection())
            server.handleIncomingConnection(socket);
    });
    QObject::connect(&server, &HttpServer::httpRequest, &server, [](HttpRequestContext* context) {
        context->response()->setContentType(QStringLiteral("application/json"));
        context->response()->send(kJsonReply);
    });
    if (!listener.listen(QHostAddress::LocalHost, 0))
        qFatal("Cannot listen");
    runWrk(state, listener.serverPort());
}
BENCHMARK(BM_HttpWrkLibraryJson)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

static void BM_HttpWrkQTcpServerResponder(benchmark::State& state)
{
    bench::ensureApplication();
    const QByteArray reply = wholeJsonResponse();
    QTcpServer listener;
    QObject::connect(&listener, &QTcpServer::pendingConnectionAvailable, &listener, [&] {
        while (QTcpSocket* socket = listener.nextPendingConnection()) {
            auto* pending = new QByteArray;
            QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            QObject::connect(socket, &QObject::destroyed, [pending] { delete pending; });
            // One reply for every header block end; wrk's GETs have no body.
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket, pending, &reply] {
                *pending += socket->readAll();
                qsizetype at = 0;
                for (qsizetype end; (end = pending->indexOf("\r\n\r\n", at)) >= 0; at = end + 4)
                    socket->write(reply);
                pending->remove(0, at);
            });
        }
    });
    if (!listener.listen(QHostAddress::LocalHost, 0))
        qFatal("Cannot listen");
    runWrk(state, listener.serverPort());
}
BENCHMARK(BM_HttpWrkQTcpServerResponder)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
