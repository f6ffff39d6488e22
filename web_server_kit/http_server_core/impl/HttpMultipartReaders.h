#pragma once

// Parser of outside bytes: "multipart/form-data" request bodies. Each part's header block is read
// like request headers; its data is streamed into its own temporary file up to the next delimiter,
// never held in memory. Bytes are looked at through a peek window and only removed from the
// device once processed, so a delimiter split across segments waits without consuming anything.
// Main thread only.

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

// Opens for reading and writing, unbuffered, whatever mode is asked; removes its file when deleted.
class UnbufferedTemporaryFile : public QTemporaryFile
{
public:
    using QTemporaryFile::QTemporaryFile;
    using QTemporaryFile::open;
    bool open(OpenMode) override { return QTemporaryFile::open(QIODevice::ReadWrite | QIODevice::Unbuffered); }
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

    TemporaryFileWriter();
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
    explicit HttpContentMultipartFormBodyPartBuffer(const HttpMultipartBoundaryMarkers& markers) : m_markers(markers) {}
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
    explicit HttpContentMultipartFormBodyPartReader(const HttpMultipartBoundaryMarkers& markers);
    HttpContentReaderType type() const override { return HttpContentReaderType::Body; }
    int read(QIODevice* device) override;
    bool isFinished() const override { return m_finished; }
    bool isLastPart() const { return m_lastPart; }
    void reset();
    // Only once finished; false when the data file cannot be handed over.
    bool takePart(HttpMultipartFormDataPart* part);

private:
    HttpMultipartBoundaryMarkers m_markers;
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

private:
    bool m_finished = false;
    HttpMultipartBoundaryMarkers m_markers;
    HttpMultipartFormData m_result;
    std::unique_ptr<HttpContentMultipartFormBodyPartReader> m_partReader;
};
}
