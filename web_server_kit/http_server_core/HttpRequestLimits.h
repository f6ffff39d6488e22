#pragma once

// What one HTTP server lets its clients make it hold: the body limit of each request, decided from
// its request line and headers before any body byte is read (over it: 413); the bytes of sized
// bodies held in memory across all its connections, charged as they arrive and bounded per client
// address too (a body that finds no room waits, unread, until earlier bodies are released: the TCP
// window then holds its sender; bodies that wait on each other are broken up, the youngest
// answered 503); the slowest a body may arrive (after a grace period, slower than the minimum
// rate over a period: 408); and the admission check that sees a request's line and
// headers before its body is read and may refuse it. Bodies of at most kSmallBodySize bytes are
// not charged and never wait: they are bounded per connection like the header block. Multipart
// bodies go to temporary files, charged to the spill ledger, and have at most a number of parts
// (one more: 413), each with a file of its own; what their parts' headers hold in memory takes
// room as well, without waiting (no room: 503). A refused request is answered by
// the connection itself, in its turn among the connection's responses, and the connection then
// closes. Main thread only.

#include "http_server_core/HttpHeader.h"
#include "http_server_core/HttpRequestMethod.h"
#include "http_server_core/HttpSpillLedger.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QVariant>

class HttpRequest;
class HttpResponse;

#include <chrono>
#include <functional>
#include <memory>

class HttpRequestLimits : public QObject
{
    Q_OBJECT
public:
    static constexpr qint64 kDefaultMaxBodySize = 209715200;
    static constexpr qint64 kDefaultMaxBodyBytesInMemory = 268435456;
    static constexpr qint64 kDefaultMaxBodyBytesInMemoryPerClient = 134217728;
    static constexpr qint64 kSmallBodySize = 65536;
    static constexpr std::chrono::milliseconds kDefaultBodyGracePeriod{20000};
    static constexpr qint64 kDefaultMinBodyBytesPerSecond = 1024;
    static constexpr qint64 kDefaultMaxMultipartParts = 1000;

    using BodyLimit = std::function<qint64(HttpRequestMethod method, const QString& path, const HttpHeaders& headers)>;

    explicit HttpRequestLimits(QObject* parent = nullptr);

    // Without a function every request may send kDefaultMaxBodySize bytes.
    void setBodyLimit(BodyLimit bodyLimit) { m_bodyLimit = std::move(bodyLimit); }
    qint64 bodyLimit(HttpRequestMethod method, const QString& path, const HttpHeaders& headers) const;

    void setMaxBodyBytesInMemory(qint64 bytes) { m_maxBodyBytesInMemory = bytes; }
    qint64 maxBodyBytesInMemory() const { return m_maxBodyBytesInMemory; }
    void setMaxBodyBytesInMemoryPerClient(qint64 bytes) { m_maxBodyBytesInMemoryPerClient = bytes; }
    qint64 maxBodyBytesInMemoryPerClient() const { return m_maxBodyBytesInMemoryPerClient; }
    qint64 bodyBytesInMemory() const { return m_bodyBytesInMemory; }

    // A body is ended with 408 when, after the grace period from its first read and then over each
    // following period of the same length, fewer than rate × period bytes arrived. Time the body
    // waits for room in memory, for its admission or for its connection's answers is not counted.
    void setBodyGracePeriod(std::chrono::milliseconds period) { m_bodyGracePeriod = period; }
    std::chrono::milliseconds bodyGracePeriod() const { return m_bodyGracePeriod; }
    void setMinBodyBytesPerSecond(qint64 rate) { m_minBodyBytesPerSecond = rate; }
    qint64 minBodyBytesPerSecond() const { return m_minBodyBytesPerSecond; }

    void setMaxMultipartParts(qint64 parts) { m_maxMultipartParts = parts; }
    qint64 maxMultipartParts() const { return m_maxMultipartParts; }

    HttpSpillLedger* spillLedger() const { return m_spillLedger.get(); }
    std::shared_ptr<HttpSpillLedger> sharedSpillLedger() const { return m_spillLedger; }

    // The answer to a request's line and headers, before its body is read: refused (a status and a
    // text, answered as a refusal) or read, with or without temporary files for a multipart body,
    // and a value handed on with the request (HttpRequest::admission).
    struct Admission
    {
        int refusalStatusCode = 0;
        QString refusalText;
        bool mayUseTemporaryFiles = true;
        QVariant value;
    };
    // `head` carries the request's line and headers (no body) and lives until `decide` is called,
    // which may be at once or on a later turn; never called for a request without a body. Without
    // a check every body is read.
    using AdmissionCheck = std::function<void(const HttpRequest* head, std::function<void(const Admission&)> decide)>;
    void setAdmissionCheck(AdmissionCheck check) { m_admissionCheck = std::move(check); }
    const AdmissionCheck& admissionCheck() const { return m_admissionCheck; }

    // How a refusal (408, 413, 431, 507 or the admission's, and a text saying why) is written;
    // without a writer, the text as plain text. The writer sends the response.
    using RefusalWriter = std::function<void(HttpResponse* response, int statusCode, const QString& text)>;
    void setRefusalWriter(RefusalWriter writer) { m_refusalWriter = std::move(writer); }
    void writeRefusal(HttpResponse* response, int statusCode, const QString& text) const;

    // A body of more than kSmallBodySize bytes starts to take room; its ticket, in start order.
    quint64 enter(const QByteArray& client);
    // Takes up to `bytes` for the body, as much as fits now in all and in its client's share
    // (maybe 0).
    qint64 take(quint64 ticket, qint64 bytes);
    // Bodies that wait for room while others hold part of it could wait on each other for good:
    // the youngest waiting body is the one to give up (503) once it has waited a grace period.
    void setWaiting(quint64 ticket, bool waiting);
    bool isYoungestWaiting(quint64 ticket) const;
    // The body takes no more room (complete or dropped); what it took stays taken until released.
    void leave(quint64 ticket);
    // Gives taken room back and tells the waiting readers.
    void release(const QByteArray& client, qint64 bytes);

    // The address a client's share is kept under: an IPv6 address by its /64, which one
    // subscriber usually holds whole.
    static QByteArray clientKeyOf(const QObject* socket);

signals:
    void released();

private:
    BodyLimit m_bodyLimit;
    RefusalWriter m_refusalWriter;
    AdmissionCheck m_admissionCheck;
    qint64 m_maxBodyBytesInMemory = kDefaultMaxBodyBytesInMemory;
    qint64 m_maxBodyBytesInMemoryPerClient = kDefaultMaxBodyBytesInMemoryPerClient;
    qint64 m_bodyBytesInMemory = 0;
    QHash<QByteArray, qint64> m_bodyBytesByClient;
    struct Entrant
    {
        quint64 ticket;
        QByteArray client;
        bool waiting;
    };
    // In the order they started.
    QList<Entrant> m_entrants;
    quint64 m_nextTicket = 1;
    std::chrono::milliseconds m_bodyGracePeriod = kDefaultBodyGracePeriod;
    qint64 m_minBodyBytesPerSecond = kDefaultMinBodyBytesPerSecond;
    qint64 m_maxMultipartParts = kDefaultMaxMultipartParts;
    std::shared_ptr<HttpSpillLedger> m_spillLedger;
};
