#pragma once

// Parser of outside bytes: "multipart/form-data" request bodies. The body is exactly the request's
// Content-Length bytes: the parts are read inside them, what follows the close delimiter there is
// an epilogue and dropped, and a body whose bytes have all come without its close delimiter is
// refused (400); nothing past them is read, for that is the next request. Each part's header block
// is read like request headers; its data is streamed into its own temporary file up to the next
// delimiter, never held in memory. Bytes are looked at through a peek window and only removed
// from the device once processed, so a delimiter split across segments waits without consuming
// anything.
// The files charge their bytes to a spill account as they are written and give them back when
// deleted. Main thread only, except that a finished part's file may be deleted on any thread.

#include "http_server_core/HttpSpillLedger.h"
#include "http_server_core/impl/HttpContentReaders.h"
#include "http_server_core/impl/HttpRequestFraming.h"

#include <QTemporaryFile>

#include <functional>
#include <memory>

namespace http_server_core_impl
{
struct HttpMultipartBoundaryMarkers
{
    explicit HttpMultipartBoundaryMarkers(const QByteArray& b = {})
        : boundary(b),
          firstDelimiterLine("--" + b + "\r\n"),
          delimiter("\r\n--" + b),
          partDelimiterLine("\r\n--" + b + "\r\n"),
          closeDelimiterLine("\r\n--" + b + "--\r\n")
    {
    }
    QByteArray boundary;
    QByteArray firstDelimiterLine;
    QByteArray delimiter;
    QByteArray partDelimiterLine;
    QByteArray closeDelimiterLine;
};

// One body's share of the spill ledger: its files charge it, and it remembers why a charge was
// refused. Without a ledger nothing is counted or refused.
class HttpSpillAccount
{
public:
    HttpSpillAccount(std::shared_ptr<HttpSpillLedger> ledger, const QByteArray& client)
        : m_ledger(std::move(ledger)), m_client(client)
    {
    }
    bool charge(qint64 bytes);
    // Right before charged bytes go to the disk: whether their file system keeps its reserve.
    bool makeRoom(qint64 bytes);
    void release(qint64 bytes);
    HttpSpillLedger::Charge refusal() const { return m_refusal; }

private:
    std::shared_ptr<HttpSpillLedger> m_ledger;
    QByteArray m_client;
    HttpSpillLedger::Charge m_refusal = HttpSpillLedger::Charge::Taken;
};

// Opens for reading and writing, unbuffered, whatever mode is asked; removes its file when deleted
// and then gives back what it charged.
class UnbufferedTemporaryFile : public QTemporaryFile
{
public:
    explicit UnbufferedTemporaryFile(std::shared_ptr<HttpSpillAccount> account = {}) : m_account(std::move(account)) {}
    ~UnbufferedTemporaryFile() override;
    using QTemporaryFile::open;
    bool open(OpenMode) override { return QTemporaryFile::open(QIODevice::ReadWrite | QIODevice::Unbuffered); }
    // Before writing `bytes`; false when the account refuses them.
    bool charge(qint64 bytes);
    // Right before `bytes` already charged are written to the disk; false when the account refuses.
    bool makeRoom(qint64 bytes) { return !m_account || m_account->makeRoom(bytes); }

private:
    std::shared_ptr<HttpSpillAccount> m_account;
    qint64 m_charged = 0;
};

// Looks ahead in a device without removing bytes; processed bytes leave the device in bulk. It never
// looks past the bytes left of the body.
class DevicePeekWindow
{
public:
    static constexpr qint64 kCapacity = 524288;

    // The bytes of the body from the window's first byte on, which is the device's position.
    void setBytesLeft(qint64 bytes) { m_bytesLeft = bytes; }
    // Drops the processed bytes from the device and peeks again; the count of unprocessed bytes
    // now held, or -1 when the device fails.
    qint64 refill(QIODevice* device);
    // The window holds the last byte of the body (or the body has no bytes left).
    bool holdsEnd() const { return m_size == m_bytesLeft; }
    qint64 available() const { return m_size - m_consumed; }
    const char* current() const { return m_bytes.constData() + m_consumed; }
    // Counts n more bytes as processed; false when the device fails.
    bool consume(QIODevice* device, qint64 n);
    bool commit(QIODevice* device);

private:
    QByteArray m_bytes;
    qint64 m_size = 0;
    qint64 m_consumed = 0;
    qint64 m_bytesLeft = 0;
};

class TemporaryFileWriter
{
public:
    static constexpr qint64 kCapacity = 524288;

    explicit TemporaryFileWriter(std::shared_ptr<HttpSpillAccount> account = {});
    ~TemporaryFileWriter();
    Q_DISABLE_COPY_MOVE(TemporaryFileWriter)

    bool write(const char* data, qint64 size);
    bool flush();
    // Flushed and handed over; null when there is no file or the flush fails.
    UnbufferedTemporaryFile* takeFile();

private:
    std::unique_ptr<UnbufferedTemporaryFile> m_file;
    QByteArray m_buffer;
};

class HttpContentMultipartFormBodyPartBuffer final : public HttpContentAbstractReader
{
public:
    explicit HttpContentMultipartFormBodyPartBuffer(const HttpMultipartBoundaryMarkers& markers,
                                                    std::shared_ptr<HttpSpillAccount> account = {})
        : m_markers(markers), m_writer(std::move(account))
    {
    }
    HttpContentReaderType type() const override { return HttpContentReaderType::Body; }
    int read(QIODevice* device) override;
    bool isFinished() const override { return m_finished; }
    bool isLastPart() const { return m_lastPart; }
    UnbufferedTemporaryFile* takeFile() { return m_writer.takeFile(); }
    // Before a read: the bytes of the body from the device's position on.
    void setBytesLeft(qint64 bytes) { m_window.setBytesLeft(bytes); }

private:
    enum class Delimiter { NotHere, Incomplete, PartEnd, CloseEnd, Malformed };
    // At `offset` of the window's unprocessed bytes, which holds a CR.
    Delimiter delimiterAt(qint64 offset) const;

    HttpMultipartBoundaryMarkers m_markers;
    bool m_finished = false;
    bool m_lastPart = false;
    DevicePeekWindow m_window;
    TemporaryFileWriter m_writer;
};

class HttpContentMultipartFormBodyPartReader final : public HttpContentAbstractReader
{
public:
    explicit HttpContentMultipartFormBodyPartReader(const HttpMultipartBoundaryMarkers& markers,
                                                    std::shared_ptr<HttpSpillAccount> account = {});
    HttpContentReaderType type() const override { return HttpContentReaderType::Body; }
    int read(QIODevice* device) override;
    bool isFinished() const override { return m_finished; }
    bool isLastPart() const { return m_lastPart; }
    void reset();
    // Only once finished; false when the data file cannot be handed over.
    bool takePart(HttpMultipartFormDataPart* part);
    // Before a read: the bytes of the body from the device's position on.
    void setBytesLeft(qint64 bytes) { m_bytesLeft = bytes; }

private:
    HttpMultipartBoundaryMarkers m_markers;
    std::shared_ptr<HttpSpillAccount> m_account;
    qint64 m_bytesLeft = 0;
    HttpHeaders m_headers;
    bool m_finished = false;
    bool m_lastPart = false;
    std::unique_ptr<HttpContentHeadersReader> m_headersReader;
    std::unique_ptr<HttpContentMultipartFormBodyPartBuffer> m_partBuffer;
};

// A body of `length` bytes (its Content-Length) with at most `maxParts` parts; one part more, or a
// part's header block over kMaxPartHeaderBlockLength, is ReadTooLarge. What each part holds in
// memory (its headers, their parameters and its file object) is charged as the part is taken; a
// charge refused is ReadTooLarge too (413, or 503 while other bodies hold the room).
class HttpContentMultipartFormBodyReader final : public HttpContentAbstractBodyReader
{
public:
    HttpContentMultipartFormBodyReader(const HttpMultipartBoundaryMarkers& markers, qint64 length, qint64 maxParts)
        : m_markers(markers), m_bytesLeft(length), m_maxParts(maxParts)
    {
    }
    int read(QIODevice* device) override;
    bool isFinished() const override { return m_finished; }
    bool finish(HttpRequestParseState* state) override;
    // Before the first read: where the parts' files charge their bytes.
    void setSpillAccount(std::shared_ptr<HttpSpillAccount> account) { m_account = std::move(account); }
    // Before the first read: takes room in memory for all of `bytes` (0), or refuses with 413 (the
    // body could never have that much) or 503 (not now). Without one nothing is charged.
    using MemoryCharge = std::function<int(qint64 bytes)>;
    void setMemoryCharge(MemoryCharge charge) { m_memoryCharge = std::move(charge); }
    // Why the body was refused when `read` reported it (400 or 413 and a text); null when the
    // device or a file failed, or the body was malformed in a way that ends the connection at once.
    const HttpFramingFault& fault() const { return m_fault; }

private:
    int refuse(int result, int statusCode, const QString& text);
    // When the readers can go no further: ReadOk to wait for more bytes, or the refusal of a body
    // that has come whole without its close delimiter.
    int waitOrEnd(const QIODevice* device);

    bool m_finished = false;
    bool m_isInEpilogue = false;
    HttpMultipartBoundaryMarkers m_markers;
    qint64 m_bytesLeft;
    qint64 m_maxParts;
    HttpFramingFault m_fault;
    std::shared_ptr<HttpSpillAccount> m_account;
    MemoryCharge m_memoryCharge;
    HttpMultipartFormData m_result;
    std::unique_ptr<HttpContentMultipartFormBodyPartReader> m_partReader;
};
}
