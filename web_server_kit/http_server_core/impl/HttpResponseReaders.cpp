/*
 * Produces a response's bytes in bounded steps, the header block from a memory buffer and the body
 * from the response's own device. The outer readers give the partition reader a range starting at
 * the device position, and it copies from there. That position is the progress mark both layers
 * share, so nothing else may move it between steps. The body reader must be created before the
 * headers reader is initialised, because it settles the status and framing headers that the block
 * is built from.
 */
#include "HttpResponseReaders.h"

#include "http_server_core/HttpRange.h"
#include "http_server_core/HttpRequest.h"
#include "http_server_core/HttpRequestContext.h"
#include "http_server_core/HttpResponse.h"

#include <QBuffer>
#include <QDateTime>

namespace http_server_core_impl
{
namespace
{
const QString kContentLength = QStringLiteral("Content-Length");
const QString kOctetStream = QStringLiteral("application/octet-stream");

// Tab is allowed inside a value; nothing else below 0x20, and no DEL.
bool isSafeHeaderText(const QString& text, bool allowTab)
{
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if ((u < 0x20 && !(allowTab && u == '\t')) || u == 0x7f)
            return false;
    }
    return true;
}
}

// The size is taken once here, and setRange clamps to it even if the device grows later. Setting
// the same device again returns early and keeps both size and range.
void HttpResponsePartitionReader::setDevice(QIODevice* device)
{
    if (device == m_device)
        return;
    m_device = device;
    m_deviceSize = device ? device->size() : 0;
}

// Both ends are inclusive, and the last is clamped to the device: with 100 bytes, a last of 40
// stays 40, while -1 or 500 becomes 99. An empty device refuses any range, since even 0 lies past
// its last index of -1.
bool HttpResponsePartitionReader::setRange(qint64 first, qint64 last, const QByteArray& prefix, const QByteArray& suffix)
{
    if (!hasOpenDevice())
        return false;
    if (first < 0 || (last >= 0 && last < first) || first > m_deviceSize - 1) {
        setDevice(nullptr);
        return false;
    }
    m_first = first;
    m_last = (last >= 0 && last < m_deviceSize - 1) ? last : m_deviceSize - 1;
    m_prefix = prefix;
    m_suffix = suffix;
    return m_device->seek(first);
}

bool HttpResponsePartitionReader::atEnd() const
{
    if (!hasOpenDevice())
        return true;
    // Until the first setRange m_last is -1, so any position is past the range and this reports
    // the end. The outer readers rely on that to load their first range.
    return m_prefix.isEmpty() && m_suffix.isEmpty() && (m_device->pos() > m_last || m_device->atEnd());
}

qint64 HttpResponsePartitionReader::writeTo(QIODevice* target, qint64 maximum)
{
    if (!hasOpenDevice())
        return -1;
    if (atEnd())
        return 0;
    // The buffer grows to the length of the whole range, whatever `maximum` says, so it is the
    // caller that bounds memory by asking for short ranges, as the body reader does.
    if (m_buffer.size() < m_last - m_first + 1)
        m_buffer.resize(m_last - m_first + 1);
    qint64 total = 0;
    if (!m_prefix.isEmpty()) {
        const qint64 written = target->write(m_prefix.constData(), qMin(maximum, qint64(m_prefix.size())));
        if (written < 0)
            return -1;
        // The untaken part is kept for the next step: a 10-byte prefix with a maximum of 4 writes
        // 4, keeps 6 and returns, because range bytes must not overtake it.
        m_prefix.remove(0, written);
        if (!m_prefix.isEmpty())
            return written;
        total += written;
        maximum -= written;
        if (maximum <= 0)
            return total;
    }
    if (!m_device->atEnd() && m_device->pos() <= m_last) {
        const qint64 position = m_device->pos();
        // At position 100 with m_last 149 and a maximum of 16384 this is 50, so the copy stops at
        // the end of the range even if the device goes on.
        const qint64 wanted = qMin(m_last - position + 1, maximum);
        const qint64 read = m_device->read(m_buffer.data(), wanted);
        if (read < 0)
            return -1;
        const qint64 written = target->write(m_buffer.constData(), read);
        if (written < 0)
            return -1;
        // What the target did not take is read again on the next step.
        if (written < read && !m_device->seek(position + written))
            return -1;
        total += written;
        maximum -= written;
        if (maximum <= 0)
            return total;
    }
    // After a short write the position is still inside the range, so the suffix waits for a later
    // step.
    if (!m_suffix.isEmpty() && (m_device->pos() > m_last || m_device->atEnd())) {
        const qint64 written = target->write(m_suffix.constData(), qMin(maximum, qint64(m_suffix.size())));
        if (written < 0)
            return -1;
        m_suffix.remove(0, written);
        total += written;
    }
    return total;
}

void HttpResponseDeviceReader::setDevice(QIODevice* device)
{
    m_device = nullptr;
    if (m_partitionReader)
        m_partitionReader->deleteLater();
    m_device = device;
    // A new partition reader starts without a range and so reports its end, which makes the next
    // step set one from wherever the device then stands. Reusing the old one for the same device
    // would keep its old range.
    m_partitionReader = new HttpResponsePartitionReader(this);
    m_partitionReader->setDevice(device);
}

bool HttpResponseHeadersReader::init(HttpRequestContext* context)
{
    auto* buffer = new QBuffer(this);
    if (!buffer->open(QIODevice::ReadWrite))
        return false;
    // Built once per response, so in one array without temporaries.
    QByteArray headerText;
    headerText.reserve(512);
    for (const HttpHeader& header : context->response()->headers().list()) {
        if (header.name.isEmpty() || !isSafeHeaderText(header.name, false) || !isSafeHeaderText(header.value, true)) {
            // Percent-encoding keeps the name on one log line: X, CR, LF, Y shows as X%0D%0AY.
            qWarning().noquote() << "Response header left out, it holds a control character:" << header.name.toUtf8().toPercentEncoding(" :-_.");
            continue;
        }
        headerText += header.name.toUtf8();
        headerText += ": ";
        headerText += header.value.toUtf8();
        headerText += "\r\n";
    }
    QByteArray block = context->response()->statusLine().trimmed().toUtf8();
    // Four extra bytes suffice: two for the break after the status line, less the two trimmed off
    // the last header, plus four for that header's end and the blank line.
    block.reserve(block.size() + headerText.size() + 4);
    block += "\r\n";
    block += headerText.trimmed();
    block += "\r\n\r\n";
    if (buffer->write(block) != block.size())
        return false;
    setDevice(buffer);
    // Writing left the buffer at its end, where atEnd would be true at once and no header would go
    // out.
    return buffer->seek(0);
}

qint64 HttpResponseHeadersReader::writeTo(QIODevice* target, qint64 maximum)
{
    if (!deviceIsOpen())
        return -1;
    if (atEnd())
        return 0;
    // One range covers the whole block and lasts over several steps, each cut by `maximum`. A
    // 5000-byte block at 2048 a step goes out as 2048, 2048 and 904 if the target takes
    // everything.
    if (!m_device->atEnd() && m_partitionReader->atEnd() && !m_partitionReader->setRange(m_device->pos(), m_device->size() - 1))
        return -1;
    return m_partitionReader->writeTo(target, maximum);
}

bool HttpResponseHeadersReader::atEnd() const
{
    // A closed or destroyed device counts as the end, so writeTo tests for it first to return -1
    // instead of 0.
    return !deviceIsOpen() || (m_device->atEnd() && m_partitionReader->atEnd());
}

qint64 HttpResponseBodyReader::writeChunkTo(QIODevice* target, qint64 maximum)
{
    if (!hasOpenDevice())
        return -1;
    if (chunkAtEnd())
        return 0;
    // A new range is set only once the last one is drained; after a short write the rest of the
    // old range goes first. At position 32768 with a maximum of 16384 the range ends at 49151, or
    // at 39999 for a 40000-byte body. A maximum below 1 gives a one-byte range, since a last
    // before the first would be refused.
    if (!m_device->atEnd() && m_partitionReader->atEnd()) {
        const qint64 position = m_device->pos();
        if (!m_partitionReader->setRange(position, maximum < 1 ? position : position + maximum - 1))
            return -1;
    }
    return m_partitionReader->writeTo(target, maximum);
}

bool HttpResponseBodyReader::chunkAtEnd() const
{
    return !deviceIsOpen() || (m_device->atEnd() && m_partitionReader->atEnd());
}

HttpResponseBodyReader* HttpResponseBodyReader::create(HttpRequestContext* context, QObject* parent)
{
    HttpHeaders& headers = context->response()->headers();
    // Values set earlier could contradict the body that is really sent, so the chosen reader
    // starts from none of them.
    for (const char* name : {"Content-Length", "Accept-Ranges", "Transfer-Encoding", "Content-Range"})
        headers.removeHeader(QLatin1String(name));
    QIODevice* body = context->response()->messageBody();
    HttpResponseBodyReader* reader = nullptr;
    if (!body || !body->isOpen())
        reader = new HttpResponseEmptyBodyReader(parent);
    else if (HttpResponseRangeBodyReader::qualifies(context))
        reader = new HttpResponseRangeBodyReader(parent);
    else
        reader = new HttpResponseContentBodyReader(parent);
    if (!reader->init(context)) {
        reader->deleteLater();
        return nullptr;
    }
    return reader;
}

bool HttpResponseEmptyBodyReader::init(HttpRequestContext* context)
{
    context->response()->headers().setHeader(kContentLength, QStringLiteral("0"));
    return true;
}

bool HttpResponseContentBodyReader::init(HttpRequestContext* context)
{
    HttpResponse* response = context->response();
    QIODevice* body = response->messageBody();
    if (!body || !body->isOpen())
        return false;
    setDevice(body);
    response->headers().setHeader(kContentLength, QString::number(body->size()));
    if (response->headers().contentType() == kOctetStream)
        response->headers().setHeader(QStringLiteral("Accept-Ranges"), QStringLiteral("bytes"));
    // The whole body is sent, wherever its producer left the position.
    return body->seek(0);
}

bool HttpResponseRangeBodyReader::qualifies(HttpRequestContext* context)
{
    HttpResponse* response = context->response();
    const HttpHeaders& requestHeaders = context->request()->headers();
    // Only a plain 200 may become a 206 or 416; other statuses keep their code and send their body
    // whole.
    if (response->statusCode().value() != 200 || !response->messageBody() || !response->messageBody()->isOpen())
        return false;
    if (!requestHeaders.hasHeader(QStringLiteral("Range")))
        return false;
    if (requestHeaders.hasHeader(QStringLiteral("If-Range"))) {
        if (!response->headers().hasHeader(QStringLiteral("ETag")))
            return false;
        const QString ifRange = requestHeaders.header(QStringLiteral("If-Range"));
        // A date cannot be checked against a file's entity tag, so the whole body goes out.
        if (QDateTime::fromString(ifRange, QStringLiteral("ddd, dd MMM yyyy hh:mm:ss t")).isValid())
            return false;
        // A different tag means the client's partial copy belongs to other content, so it gets the
        // whole body.
        if (ifRange != response->headers().header(QStringLiteral("ETag")))
            return false;
    }
    return !HttpRange::fromHeaders(requestHeaders).isNull;
}

bool HttpResponseRangeBodyReader::init(HttpRequestContext* context)
{
    if (!qualifies(context))
        return false;
    const HttpRange range = HttpRange::fromHeaders(context->request()->headers());
    HttpResponse* response = context->response();
    QIODevice* body = response->messageBody();
    setDevice(body);
    const qint64 total = m_partitionReader->deviceSize();
    // For a 1000-byte body a start of 999 still yields one byte, while 1000 is past the end.
    if (range.first > total - 1) {
        response->setStatusCode(416);
        response->headers().setHeader(kContentLength, QStringLiteral("0"));
        body->close();
        // With the body closed, the device checks would report a failure. This flag makes the
        // reader count as open and finished instead, so the 416 completes like any other response.
        m_unsatisfiable = true;
        return true;
    }
    response->setStatusCode(206);
    range.writeHeaders(response->headers(), total);
    return body->seek(range.first);
}
}

#include "moc_HttpResponseReaders.cpp"
