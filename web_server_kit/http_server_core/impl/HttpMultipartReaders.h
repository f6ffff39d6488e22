#pragma once

// Parser of outside bytes: "multipart/form-data" request bodies. Each part's header block is read
// like request headers; its data is streamed into its own temporary file up to the next delimiter,
// never held in memory. Bytes are looked at through a peek window and only removed from the
// device once processed, so a delimiter split across segments waits without consuming anything.
// The files charge their bytes to a spill account as they are written and give them back when
// deleted. Main thread only, except that a finished part's file may be deleted on any thread.

#include "http_server_core/HttpSpillLedger.h"
#include "http_server_core/impl/HttpContentReaders.h"

#include <QTemporaryFile>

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

private:
    std::shared_ptr<HttpSpillAccount> m_account;
    qint64 m_charged = 0;
};

// Looks ahead in a device without removing bytes; processed bytes leave the device in bulk.
class DevicePeekWindow
{
public:
    static constexpr qint64 kCapacity = 524288;

    // Drops the processed bytes from the device and peeks again; the count of unprocessed bytes
    // now held, or -1 when the device fails.
    qint64 refill(QIODevice* device);
    qint64 available() const { return m_size - m_consumed; }
    const char* current() const { return m_bytes.constData() + m_consumed; }
    // Counts n more bytes as processed; false when the device fails.
    bool consume(QIODevice* device, qint64 n);
    bool commit(QIODevice* device);

private:
    QByteArray m_bytes;
    qint64 m_size = 0;
    qint64 m_consumed = 0;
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

private:
    HttpMultipartBoundaryMarkers m_markers;
    std::shared_ptr<HttpSpillAccount> m_account;
    HttpHeaders m_headers;
    bool m_finished = false;
    bool m_lastPart = false;
    std::unique_ptr<HttpContentHeadersReader> m_headersReader;
    std::unique_ptr<HttpContentMultipartFormBodyPartBuffer> m_partBuffer;
};

class HttpContentMultipartFormBodyReader final : public HttpContentAbstractBodyReader
{
public:
    explicit HttpContentMultipartFormBodyReader(const HttpMultipartBoundaryMarkers& markers) : m_markers(markers) {}
    int read(QIODevice* device) override;
    bool isFinished() const override { return m_finished; }
    bool finish(HttpRequestParseState* state) override;
    // Before the first read: where the parts' files charge their bytes.
    void setSpillAccount(std::shared_ptr<HttpSpillAccount> account) { m_account = std::move(account); }

private:
    bool m_finished = false;
    HttpMultipartBoundaryMarkers m_markers;
    std::shared_ptr<HttpSpillAccount> m_account;
    HttpMultipartFormData m_result;
    std::unique_ptr<HttpContentMultipartFormBodyPartReader> m_partReader;
};
}
