// Outside bytes as the body of a "multipart/form-data" request with a fuzzer-chosen boundary and
// their length as its Content-Length, cut into fuzzer-chosen segments. No part's data may hold the
// delimiter, every part file is rewound and readable, the parts (or the refusal) must be the same
// as when the body arrives in one piece, and no temporary file outlives the request. Aborts
// otherwise.
#include "../web_server_kit/http_server_core/tests/FeedDevice.h"

#include <http_server_core/HttpRequest.h>
#include <http_server_core/impl/HttpRequestStreamReader.h>

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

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
    QList<QByteArray> parts;
    bool published = false;
    int refusal = 0;
    bool failed = false;
    friend bool operator==(const Outcome&, const Outcome&) = default;
};

Outcome run(const QByteArray& boundary, const QByteArray& body, const QList<qsizetype>& segments)
{
    const QByteArray delimiter = "\r\n--" + boundary;
    Outcome outcome;
    FeedDevice device;
    HttpRequestStreamReader reader(&device, nullptr);
    QObject::connect(&reader, &HttpRequestStreamReader::httpRequestReady, &reader, [&](HttpRequest* request) {
        std::unique_ptr<HttpRequest> owned(request);
        require(!outcome.published);
        outcome.published = true;
        // A body that ends before its close delimiter, or has too many parts: refused whole.
        outcome.refusal = request->refusalStatusCode();
        if (outcome.refusal != 0) {
            require(outcome.refusal == 400 || outcome.refusal == 413);
            require(request->multipartFormData().parts.isEmpty());
            return;
        }
        require(request->multipartFormData().boundary.toUtf8() == boundary);
        for (const HttpMultipartFormDataPart& part : request->multipartFormData().parts) {
            require(part.data && part.data->isOpen() && part.data->pos() == 0);
            const QByteArray data = part.data->readAll();
            require(!data.contains(delimiter));
            require(part.hasData() == !data.isEmpty());
            outcome.parts.append(part.headers.toByteArray() + '\n' + data);
        }
    });
    QObject::connect(&reader, &HttpRequestStreamReader::error, &reader, [&] { outcome.failed = true; });
    device.append("POST /upload HTTP/1.1\r\nHost: h\r\nContent-Type: multipart/form-data; boundary=\"" + boundary
                  + "\"\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n\r\n");
    qsizetype at = 0;
    for (qsizetype size : segments) {
        if (outcome.failed || outcome.published)
            break;
        device.append(body.mid(at, size));
        at += size;
    }
    return outcome;
}

QByteArray boundaryFrom(const uint8_t* data, size_t size, size_t* used)
{
    static constexpr char kAlphabet[] = "abcdefghijklmnopqrstuvwxyz0123456789'()+_,-./:=? ";
    const size_t length = qMin<size_t>(1 + data[0] % 8, size - 1);
    QByteArray boundary;
    for (size_t i = 0; i < length; ++i)
        boundary += kAlphabet[data[1 + i] % (sizeof(kAlphabet) - 1)];
    *used = 1 + length;
    // A boundary may not end in a blank.
    while (boundary.endsWith(' '))
        boundary.chop(1);
    return boundary.isEmpty() ? QByteArray("b") : boundary;
}
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static QCoreApplication application(*argc, *argv);
    static QTemporaryDir temporaryFiles;
    qputenv("TMPDIR", QFile::encodeName(temporaryFiles.path()));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 3)
        return 0;
    quint32 seed = data[0] * 2654435761u + 1;
    size_t used = 0;
    const QByteArray boundary = boundaryFrom(data + 1, size - 1, &used);
    const QByteArray body(reinterpret_cast<const char*>(data) + 1 + used, qsizetype(size - 1 - used));
    QList<qsizetype> segments;
    for (qsizetype at = 0; at < body.size();) {
        seed = seed * 1664525u + 1013904223u;
        const qsizetype step = qMin<qsizetype>(1 + (seed >> 27), body.size() - at);
        segments.append(step);
        at += step;
    }
    const Outcome segmented = run(boundary, body, segments);
    const Outcome whole = run(boundary, body, {body.size()});
    require(segmented == whole);
    require(QDir(QDir::tempPath()).entryList(QDir::Files | QDir::Hidden).isEmpty());
    return 0;
}
