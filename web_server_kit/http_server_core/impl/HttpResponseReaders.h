#pragma once

// The pieces a response is written from: the header block and the body, each produced in bounded
// steps from a device, so a large file is never read into memory whole. Main thread only.

#include <QObject>
#include <QIODevice>
#include <QPointer>

class HttpRequestContext;
class QBuffer;
class QIODevice;

namespace http_server_core_impl
{
class HttpResponseAbstractReader : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    virtual void setDevice(QIODevice* device) = 0;
    // Bytes written into the target, at most `maximum`, or -1.
    virtual qint64 writeTo(QIODevice* target, qint64 maximum) = 0;
    virtual bool atEnd() const = 0;
};

// One inclusive byte range of a device, optionally framed by prefix and suffix bytes.
class HttpResponsePartitionReader final : public HttpResponseAbstractReader
{
    Q_OBJECT
public:
    using HttpResponseAbstractReader::HttpResponseAbstractReader;
    void setDevice(QIODevice* device) override;
    qint64 writeTo(QIODevice* target, qint64 maximum) override;
    bool atEnd() const override;

    // A refused range drops the device.
    bool setRange(qint64 first, qint64 last, const QByteArray& prefix, const QByteArray& suffix);
    bool setRange(qint64 first, qint64 last) { return setRange(first, last, {}, {}); }
    bool setRange(qint64 first) { return setRange(first, -1, {}, {}); }

    qint64 deviceSize() const { return m_deviceSize; }

private:
    bool hasOpenDevice() const { return m_device && m_device->isOpen(); }

    QPointer<QIODevice> m_device;
    qint64 m_deviceSize = 0;
    qint64 m_first = -1;
    qint64 m_last = -1;
    QByteArray m_prefix;
    QByteArray m_suffix;
    QByteArray m_buffer;
};

// The device-and-partition pair the header and body readers share.
class HttpResponseDeviceReader : public HttpResponseAbstractReader
{
    Q_OBJECT
public:
    using HttpResponseAbstractReader::HttpResponseAbstractReader;
    void setDevice(QIODevice* device) final;

protected:
    bool deviceIsOpen() const { return m_device && m_device->isOpen(); }

    QPointer<QIODevice> m_device;
    QPointer<HttpResponsePartitionReader> m_partitionReader;
};

// The status line and the headers, built once in memory. A header whose name or value holds a
// control character is left out and logged, so nothing can be injected into the response.
class HttpResponseHeadersReader final : public HttpResponseDeviceReader
{
    Q_OBJECT
public:
    using HttpResponseDeviceReader::HttpResponseDeviceReader;
    bool init(HttpRequestContext* context);
    qint64 writeTo(QIODevice* target, qint64 maximum) override;
    bool atEnd() const override;
};

class HttpResponseBodyReader : public HttpResponseDeviceReader
{
    Q_OBJECT
public:
    using HttpResponseDeviceReader::HttpResponseDeviceReader;
    virtual bool init(HttpRequestContext* context) = 0;
    virtual bool hasOpenDevice() const { return deviceIsOpen(); }

    // Drops every framing header of the response, picks the empty, whole or range body and
    // initialises it (which sets the framing headers, and may change the status); null on failure.
    static HttpResponseBodyReader* create(HttpRequestContext* context, QObject* parent);

protected:
    qint64 writeChunkTo(QIODevice* target, qint64 maximum);
    bool chunkAtEnd() const;
};

class HttpResponseEmptyBodyReader final : public HttpResponseBodyReader
{
    Q_OBJECT
public:
    using HttpResponseBodyReader::HttpResponseBodyReader;
    qint64 writeTo(QIODevice*, qint64) override { return 0; }
    bool atEnd() const override { return true; }
    bool init(HttpRequestContext* context) override;
    bool hasOpenDevice() const override { return true; }
};

class HttpResponseContentBodyReader final : public HttpResponseBodyReader
{
    Q_OBJECT
public:
    using HttpResponseBodyReader::HttpResponseBodyReader;
    qint64 writeTo(QIODevice* target, qint64 maximum) override { return writeChunkTo(target, maximum); }
    bool atEnd() const override { return chunkAtEnd(); }
    bool init(HttpRequestContext* context) override;
};

// From the asked start to the end with 206; a start past the end is a 416 with an empty body,
// after which the connection carries on as the request asked.
class HttpResponseRangeBodyReader final : public HttpResponseBodyReader
{
    Q_OBJECT
public:
    using HttpResponseBodyReader::HttpResponseBodyReader;
    qint64 writeTo(QIODevice* target, qint64 maximum) override { return m_unsatisfiable ? 0 : writeChunkTo(target, maximum); }
    bool atEnd() const override { return m_unsatisfiable || chunkAtEnd(); }
    bool init(HttpRequestContext* context) override;
    bool hasOpenDevice() const override { return m_unsatisfiable || deviceIsOpen(); }

    static bool qualifies(HttpRequestContext* context);

private:
    bool m_unsatisfiable = false;
};
}
