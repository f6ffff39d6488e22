#pragma once

// Parser of outside bytes: the request line, header lines and sized bodies of HTTP/1.1 requests,
// read from a connection without blocking. Each reader consumes what has arrived, remembers how
// far it got and continues on the next call. Main thread only.

#include "http_server_core/HttpHeader.h"
#include "http_server_core/HttpMultipartFormData.h"
#include "http_server_core/HttpRequestMethod.h"

#include <QByteArray>
#include <QString>

class QIODevice;

namespace http_server_core_impl
{
// A request line or header line, CR LF included, is at most this long; a read takes at most
// kMaxLineRead bytes so an overlong line is seen as one.
constexpr qint64 kMaxLineLength = 32768;
constexpr qint64 kMaxLineRead = 32770;
constexpr qint64 kMaxHeaderBlockLength = 32768;
// The header block of one multipart part: a form field's or a file's name and type fit many times.
constexpr qint64 kMaxPartHeaderBlockLength = 8192;
// No route may take more: the largest (an upload of 200 MiB of files) adds its parts' framing.
constexpr qint64 kMaxDefinedBodySize = 268435456;

// What `read` reports.
enum HttpContentReadResult : int { ReadOk = 0, ReadMalformed = 1, ReadTooLarge = 2 };

enum class HttpContentReaderType { RequestLine = 0, Headers = 1, Body = 2 };

// The request being read, filled stage by stage.
struct HttpRequestParseState
{
    HttpRequestMethod method = HttpRequestMethod::Get;
    QString uri;
    QString version;
    HttpHeaders headers;
    QByteArray messageBody;
    HttpMultipartFormData multipartFormData;
};

bool isReadable(const QIODevice* device);

// One whole CR LF line into `line`: ReadOk with an empty `line` while none has arrived, ReadTooLarge
// for a line (or bytes without a line end) over kMaxLineLength, ReadMalformed for a line not ending
// in CR LF. With `bytesLeft` not negative the line must end within that many bytes (the rest of a
// body): bytes past them are never read, and a line that does not end there is never complete.
int readLimitedLine(QIODevice* device, QByteArray* line, qint64 bytesLeft = -1);

class HttpContentAbstractReader
{
public:
    virtual ~HttpContentAbstractReader() = default;
    virtual HttpContentReaderType type() const = 0;
    // 0 when all went well (also when more bytes are needed), 1 malformed input or an unreadable
    // device, 2 a size limit passed.
    virtual int read(QIODevice* device) = 0;
    virtual bool isFinished() const = 0;
};

class HttpContentAbstractBodyReader : public HttpContentAbstractReader
{
public:
    HttpContentReaderType type() const override { return HttpContentReaderType::Body; }
    // Stores the body into the parse state; false before the body is complete.
    virtual bool finish(HttpRequestParseState* state) = 0;
};

class HttpContentRequestLineReader final : public HttpContentAbstractReader
{
public:
    HttpContentReaderType type() const override { return HttpContentReaderType::RequestLine; }
    int read(QIODevice* device) override;
    bool isFinished() const override { return m_finished; }

    HttpRequestMethod method() const { return m_method; }
    QString uri() const { return m_uri; }
    QString version() const { return m_version; }

private:
    bool m_finished = false;
    HttpRequestMethod m_method;
    QString m_uri;
    QString m_version;
};

// Request headers, and the header block of each multipart part. A request's own header lines are
// held to headerLineFault (HttpRequestFraming.h) as well; a part's are not. A block over
// `maxBlockLength` bytes is ReadTooLarge.
class HttpContentHeadersReader final : public HttpContentAbstractReader
{
public:
    explicit HttpContentHeadersReader(bool checksRequestLines = false, qint64 maxBlockLength = kMaxHeaderBlockLength)
        : m_checksRequestLines(checksRequestLines), m_maxBlockLength(maxBlockLength)
    {
    }
    HttpContentReaderType type() const override { return HttpContentReaderType::Headers; }
    int read(QIODevice* device) override;
    bool isFinished() const override { return m_finished; }
    // Before a read: how many bytes from the device's position the block may still take (the rest
    // of a body); negative, the default: any.
    void setBytesLeft(qint64 bytes) { m_bytesLeft = bytes; }

    const HttpHeaders& headers() const { return m_headers; }
    HttpHeaders takeHeaders() { return std::move(m_headers); }
    // Why a request header line was refused when `read` reported ReadMalformed for it; else empty.
    const QString& lineFault() const { return m_lineFault; }

private:
    bool m_checksRequestLines;
    qint64 m_maxBlockLength;
    qint64 m_bytesLeft = -1;
    QString m_lineFault;
    bool m_finished = false;
    HttpHeaders m_headers;
    qint64 m_bytesRead = 0;
};

class HttpContentDefinedSizeBodyReader final : public HttpContentAbstractBodyReader
{
public:
    // The body grows as bytes arrive rather than being reserved from the announced length.
    explicit HttpContentDefinedSizeBodyReader(qint64 expectedSize = 0) : m_expectedSize(expectedSize) {}
    int read(QIODevice* device) override;
    bool isFinished() const override { return m_body.size() == m_expectedSize; }
    bool finish(HttpRequestParseState* state) override;

    qint64 expectedSize() const { return m_expectedSize; }
    qint64 size() const { return m_body.size(); }
    // How many more bytes `read` may take (the room found for them in memory); negative: any.
    void setReadAllowance(qint64 bytes) { m_allowance = bytes; }

private:
    qint64 m_expectedSize;
    qint64 m_allowance = -1;
    QByteArray m_body;
};
}
