#pragma once

// What one HTTP server lets its clients make it hold: the body limit of each request, decided from
// its request line and headers before any body byte is read (over it: 413), and the bytes of
// sized bodies held in memory across all its connections at once. A body that does not fit the
// shared bound yet waits, unread, until earlier bodies are released (the TCP window then holds
// its sender); one that can never fit is refused like one over its limit. Multipart bodies go to
// temporary files and count only against their request's limit. A refused request is answered by
// the connection itself, in its turn among the connection's responses, and the connection then
// closes. Main thread only.

#include "http_server_core/HttpHeader.h"
#include "http_server_core/HttpRequestMethod.h"

#include <QObject>

class HttpResponse;

#include <functional>

class HttpRequestLimits : public QObject
{
    Q_OBJECT
public:
    static constexpr qint64 kDefaultMaxBodySize = 209715200;
    static constexpr qint64 kDefaultMaxBodyBytesInMemory = 268435456;

    using BodyLimit = std::function<qint64(HttpRequestMethod method, const QString& path, const HttpHeaders& headers)>;

    explicit HttpRequestLimits(QObject* parent = nullptr) : QObject(parent) {}

    // Without a function every request may send kDefaultMaxBodySize bytes.
    void setBodyLimit(BodyLimit bodyLimit) { m_bodyLimit = std::move(bodyLimit); }
    qint64 bodyLimit(HttpRequestMethod method, const QString& path, const HttpHeaders& headers) const;

    void setMaxBodyBytesInMemory(qint64 bytes) { m_maxBodyBytesInMemory = bytes; }
    qint64 maxBodyBytesInMemory() const { return m_maxBodyBytesInMemory; }
    qint64 bodyBytesInMemory() const { return m_bodyBytesInMemory; }

    // How a refusal (413 or 431 and a text saying why) is written; without a writer, the text as
    // plain text. The writer sends the response.
    using RefusalWriter = std::function<void(HttpResponse* response, int statusCode, const QString& text)>;
    void setRefusalWriter(RefusalWriter writer) { m_refusalWriter = std::move(writer); }
    void writeRefusal(HttpResponse* response, int statusCode, const QString& text) const;

    // Takes `bytes` of the shared bound when they fit now.
    bool reserve(qint64 bytes);
    // Gives them back and tells the waiting readers.
    void release(qint64 bytes);

signals:
    void released();

private:
    BodyLimit m_bodyLimit;
    RefusalWriter m_refusalWriter;
    qint64 m_maxBodyBytesInMemory = kDefaultMaxBodyBytesInMemory;
    qint64 m_bodyBytesInMemory = 0;
};
