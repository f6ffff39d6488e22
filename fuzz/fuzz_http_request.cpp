// Outside bytes into the HTTP request stream reader, cut into fuzzer-chosen segments as a socket
// would receive them. Every published request must lie within the reader's limits, its query,
// cookie, boundary and range accessors run on it, and the requests (and whether the stream failed)
// must be the same as when the bytes arrive in one piece. Aborts otherwise.
#include "../web_server_kit/http_server_core/tests/FeedDevice.h"

#include <http_server_core/HttpRange.h>
#include <http_server_core/HttpRequest.h>
#include <http_server_core/impl/HttpRequestStreamReader.h>

#include <QCoreApplication>

#include <cstdlib>
#include <memory>

using namespace http_server_core_impl;

namespace
{
void require(bool condition)
{
    if (!condition)
        std::abort();
}

struct Outcome
{
    QList<QByteArray> requests;
    bool failed = false;
    friend bool operator==(const Outcome&, const Outcome&) = default;
};

QByteArray summary(const HttpRequest& request)
{
    require(request.method().intValue() >= HttpRequestMethod::Get && request.method().intValue() <= HttpRequestMethod::Patch);
    require(request.uri().toUtf8().size() <= kMaxLineLength);
    const QByteArray headerBytes = request.headers().toByteArray();
    // Each header line lost at most the one blank after its colon.
    require(headerBytes.size() <= kMaxHeaderBlockLength + request.headers().size());
    require(request.messageBody().size() <= kMaxDefinedBodySize);
    require(request.path() == HttpRequest::pathOf(request.uri()));

    QByteArray text = request.method().name().toUtf8() + ' ' + request.uri().toUtf8() + '\n' + headerBytes + '\n'
                      + request.messageBody();
    for (const HttpHeader& item : request.queryItems())
        text += "\nq:" + item.name.toUtf8() + '=' + item.value.toUtf8();
    for (const HttpCookie& cookie : request.cookies()) {
        require(!findCookie(request.cookies(), cookie.name()).isNull());
        text += "\nc:" + cookie.toSetCookieValue().toUtf8();
    }
    const HttpRange range = HttpRange::fromHeaders(request.headers());
    require(range.isNull || range.first >= 0);
    text += "\nr:" + QByteArray::number(range.isNull ? -1 : range.first);
    text += "\nl:" + QByteArray::number(request.headers().contentLength()) + request.headers().multipartFormDataBoundary();
    for (const HttpMultipartFormDataPart& part : request.multipartFormData().parts) {
        require(part.data && part.data->isOpen() && part.data->pos() == 0);
        text += "\np:" + part.headers.toByteArray() + part.data->readAll();
        part.data->seek(0);
    }
    return text;
}

Outcome run(const QByteArray& bytes, const QList<qsizetype>& segments)
{
    Outcome outcome;
    FeedDevice device;
    HttpRequestStreamReader reader(&device, nullptr);
    QObject::connect(&reader, &HttpRequestStreamReader::httpRequestReady, &reader, [&](HttpRequest* request) {
        std::unique_ptr<HttpRequest> owned(request);
        outcome.requests.append(summary(*request));
    });
    QObject::connect(&reader, &HttpRequestStreamReader::error, &reader, [&] { outcome.failed = true; });
    qsizetype at = 0;
    for (qsizetype size : segments) {
        if (outcome.failed)
            break;
        device.append(bytes.mid(at, size));
        at += size;
        // Pipelined requests come one turn of the event loop after another.
        for (qsizetype published = -1; published != outcome.requests.size() && !outcome.failed;) {
            published = outcome.requests.size();
            QCoreApplication::processEvents();
        }
    }
    return outcome;
}
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static QCoreApplication application(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    // The first byte seeds the segment sizes, 1 to 32 bytes.
    quint32 seed = data[0] * 2654435761u + 1;
    const QByteArray bytes(reinterpret_cast<const char*>(data) + 1, qsizetype(size - 1));
    QList<qsizetype> segments;
    for (qsizetype at = 0; at < bytes.size();) {
        seed = seed * 1664525u + 1013904223u;
        const qsizetype step = qMin<qsizetype>(1 + (seed >> 27), bytes.size() - at);
        segments.append(step);
        at += step;
    }
    const Outcome segmented = run(bytes, segments);
    const Outcome whole = run(bytes, {bytes.size()});
    require(segmented == whole);
    return 0;
}
