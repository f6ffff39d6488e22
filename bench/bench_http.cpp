// A multipart upload read by the HTTP request stream reader into its part's temporary file, against
// the same bytes written straight into a QTemporaryFile in 512 KiB blocks. The body is
// KORVEL_BENCH_HTTP_UPLOAD_BYTES long (64 MiB by default), of pseudo-random bytes, so CR bytes that
// start no delimiter turn up as in a real file.
#include "BenchSupport.h"

#include <http_server_core/HttpRequest.h>
#include <http_server_core/impl/HttpRequestStreamReader.h>

#include <QBuffer>
#include <QRandomGenerator>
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
    static const QByteArray request = "POST /upload HTTP/1.1\r\nContent-Type: multipart/form-data; boundary=\"bench-boundary\"\r\n\r\n"
                                      "--bench-boundary\r\nContent-Disposition: form-data; name=\"file\"; filename=\"a.bin\"\r\n\r\n"
                                      + uploadData() + "\r\n--bench-boundary--\r\n";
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
        socket.open(QIODevice::ReadOnly);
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
