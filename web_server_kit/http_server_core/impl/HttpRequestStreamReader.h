#pragma once

// Parser of outside bytes: reads HTTP/1.1 requests from one connection, one after another, without
// blocking. The request line, the headers and the body are each read by a content reader; a
// complete request is published, at most one per call, the next on a later turn of the event loop.
// Malformed input discards what the device holds and reports `error`.
//
// Limits (with HttpRequestLimits set): a header block over its limit, or a body announced or
// grown over the limit of its request, publishes a refused request instead (431 or 413, see
// HttpRequest::refusalStatusCode) and from then on every byte that arrives is discarded unread.
// So does a request whose framing a proxy could read otherwise than this server (400, see
// HttpRequestFraming.h).
// Before a body is read its request line and headers go to the admission check, and nothing more
// is read (the socket takes only a little) until it has answered; its refusal is published the
// same way. A sized body takes room in memory as its bytes arrive, waiting unread while the
// shared bound (or its client's share of it) is full; a multipart body charges the spill ledger
// (over the total: 507, over the client's share: 413), is refused with 413 past its count of parts
// or a part's header limit and with 400 when its Content-Length ends before its close delimiter; a
// body that arrives too slowly is refused
// with 408, and the youngest of bodies that wait for room too long with 503. While paused (the connection has enough responses to prepare) nothing is read.
// A sized body's bytes are charged to the socket's ConnectionAccount, if it has one, from their
// read until the request goes.
// Main thread only.

#include "http_server_core/HttpRequestLimits.h"
#include "http_server_core/impl/HttpContentReaders.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>

#include <memory>
#include <optional>

class ConnectionAccount;
class HttpRequest;
class QTimer;


namespace http_server_core_impl
{
class HttpSpillAccount;

class HttpRequestStreamReader : public QObject
{
    Q_OBJECT
public:
    static constexpr qint64 kMultipartReadBufferSize = 1048576;

    // The device is the connection's socket (any sequential device will do); not owned.
    HttpRequestStreamReader(QIODevice* socket, QObject* parent);
    ~HttpRequestStreamReader() override;

    // Not owned; must outlive the reader. Without it the fixed limits of the protocol apply.
    void setLimits(HttpRequestLimits* limits) { m_limits = limits; }
    void setPaused(bool paused);

    // A request was refused: nothing more is read, what arrives is dropped.
    bool isRefused() const { return m_isRefused; }
    // Bytes of a request have arrived that is not yet published.
    bool isRequestStarted() const;
    // The request line and headers are read; the body is under way.
    bool isReadingBody() const
    {
        return m_isAwaitingBudget || (m_currentReader && m_currentReader->type() == HttpContentReaderType::Body);
    }
    // The admission check has a request's head and has not answered yet: like a response being
    // prepared, this is neither idleness nor a slow client.
    bool isAwaitingAdmission() const { return bool(m_head); }

signals:
    void httpRequestReady(HttpRequest* request);
    void error();
    // The admission check let the body be read.
    void admissionDecided();

public slots:
    void onTcpSocketReadyRead();

private:
    enum class BodyStart { Started, Waiting, Refused, Failed };

    void reset();
    void fail();
    void refuse(int statusCode, const QString& text);
    void releaseReservation();
    BodyStart startBody();
    std::unique_ptr<HttpContentAbstractReader> chooseBodyReader(qint64 bodyLimit, BodyStart* start);
    BodyStart admit(std::unique_ptr<HttpContentAbstractReader> reader);
    BodyStart applyAdmission(HttpRequestLimits::Admission admission);
    void startBodyReader(std::unique_ptr<HttpContentAbstractReader> reader);
    // Room in memory for the bytes a sized body could read now; false when there is none.
    bool takeRoom();
    void onRateTimer();
    // Reads with the current reader, counting the body bytes against the request's limit.
    int readCurrent();

    // Guarded: a queued read may run after the socket went.
    QPointer<QIODevice> m_socket;
    QPointer<ConnectionAccount> m_account;
    // Of the body being read.
    qint64 m_chargedBodyBytes = 0;
    QPointer<HttpRequestLimits> m_limits;
    std::unique_ptr<HttpRequestParseState> m_parseState;
    std::unique_ptr<HttpContentAbstractReader> m_currentReader;
    qint64 m_bodyLimit = 0;
    qint64 m_bodyBytesRead = 0;
    // Room taken in memory for this body: as much as has been read, or a little more.
    qint64 m_reservedBytes = 0;
    QByteArray m_clientKey;
    // In the line of bodies that take room (HttpRequestLimits::enter); 0 when not.
    quint64 m_roomTicket = 0;
    // The head the admission check holds, and the body reader that waits for its answer.
    std::unique_ptr<HttpRequest> m_head;
    std::unique_ptr<HttpContentAbstractReader> m_admittedReader;
    std::optional<HttpRequestLimits::Admission> m_admission;
    quint64 m_requestNumber = 0;
    int m_savedReadBufferSize = -1;
    std::shared_ptr<HttpSpillAccount> m_spillAccount;
    QTimer* m_rateTimer = nullptr;
    qint64 m_rateWindowStart = 0;
    bool m_rateWindowWaited = false;
    bool m_isAwaitingBudget = false;
    QElapsedTimer m_budgetWait;
    bool m_isInAdmissionCheck = false;
    bool m_isRefused = false;
    bool m_isPaused = false;
};
}
