/*
 * Turns the bytes of one connection into requests by swapping content readers: request line, then
 * headers, then body. onTcpSocketReadyRead() drives this loop, and readCurrent() does each read
 * and counts body bytes. Between headers and body, startBody() picks a reader and admit() may park
 * it until applyAdmission() hands it to startBodyReader(). A request ends by being published, by
 * refuse() or by fail(), and all three go through reset(), which gives back held room and prepares
 * the next request. Whoever calls a step that may refuse must return at once, because the state of
 * that request is then gone.
 */
#include "HttpRequestStreamReader.h"

#include "http_server_core/HttpRequest.h"
#include "http_server_core/HttpRequestLimits.h"
#include "http_server_core/impl/HttpMultipartReaders.h"
#include "http_server_core/impl/HttpRequestFraming.h"
#include "http_server_core/impl/SocketReadAhead.h"

#include <qtaux_network/ConnectionAccount.h>

#include <QAbstractSocket>
#include <QTimer>

namespace http_server_core_impl
{
namespace
{
// What readCurrent reports for a body grown over its request's limit.
constexpr int ReadOverBodyLimit = 3;
// While the admission check decides, the socket takes no more than this from the network.
constexpr qint64 kAdmissionReadBufferSize = 16384;

QString bodyTooLargeText(qint64 limit)
{
    return QStringLiteral("The request body is too large: at most %1 bytes are accepted here.").arg(limit);
}
}

HttpRequestStreamReader::HttpRequestStreamReader(QIODevice* socket, QObject* parent)
    : QObject(parent), m_socket(socket), m_account(ConnectionAccount::of(socket)), m_clientKey(HttpRequestLimits::clientKeyOf(socket)), m_rateTimer(new QTimer(this))
{
    // Creates the parse state and the request line reader before a signal can ask for them.
    reset();
    connect(m_rateTimer, &QTimer::timeout, this, &HttpRequestStreamReader::onRateTimer);
    connect(m_socket, &QIODevice::readyRead, this, &HttpRequestStreamReader::onTcpSocketReadyRead);
    // Bytes already waiting bring no further readyRead.
    if (m_socket->bytesAvailable() > 0)
        QMetaObject::invokeMethod(this, &HttpRequestStreamReader::onTcpSocketReadyRead, Qt::QueuedConnection);
}

HttpRequestStreamReader::~HttpRequestStreamReader()
{
    // The room and the charged bytes are booked in objects that outlive the reader, so a body cut
    // short must hand them back here.
    releaseReservation();
}

void HttpRequestStreamReader::setPaused(bool paused)
{
    if (m_isPaused == paused)
        return;
    m_isPaused = paused;
    // The readyRead of bytes that came during the pause has already been spent, so reading must be
    // started by hand. The call is queued so that no request is published from inside setPaused().
    if (!paused && m_socket && m_socket->bytesAvailable() > 0)
        QMetaObject::invokeMethod(this, &HttpRequestStreamReader::onTcpSocketReadyRead, Qt::QueuedConnection);
}

bool HttpRequestStreamReader::isRequestStarted() const
{
    // Refused, the connection ends with its answer; paused, it waits for its own responses;
    // awaiting admission, for the check.
    if (m_isRefused || m_isPaused || m_head)
        return false;
    return m_isAwaitingBudget || (m_currentReader && m_currentReader->type() != HttpContentReaderType::RequestLine)
           || (m_socket && m_socket->bytesAvailable() > 0);
}

void HttpRequestStreamReader::reset()
{
    // Comes first, while the ticket and the amounts of the ending request are still known. For a
    // published request they are already zero, and nothing is released.
    releaseReservation();
    m_currentReader.reset();
    m_admittedReader.reset();
    m_head.reset();
    m_admission.reset();
    m_spillAccount.reset();
    // An admission answer that comes late carries the old number and is ignored by the callback in
    // admit().
    ++m_requestNumber;
    // -1 marks that nothing was saved; 0 cannot, because for a Qt socket it means an unlimited
    // buffer.
    if (m_savedReadBufferSize >= 0) {
        setSocketReadAhead(m_socket, m_savedReadBufferSize);
        m_savedReadBufferSize = -1;
    }
    m_rateTimer->stop();
    m_parseState = std::make_unique<HttpRequestParseState>();
    m_currentReader = std::make_unique<HttpContentRequestLineReader>();
    m_bodyBytesRead = 0;
    m_isAwaitingBudget = false;
}

// Gives back the place in line, the reserved memory and the account charge of an unfinished body.
// Each value is set to zero afterwards, so a second call does nothing.
void HttpRequestStreamReader::releaseReservation()
{
    if (m_roomTicket != 0 && m_limits)
        m_limits->leave(m_roomTicket);
    m_roomTicket = 0;
    if (m_reservedBytes > 0 && m_limits)
        m_limits->release(m_clientKey, m_reservedBytes);
    m_reservedBytes = 0;
    if (m_chargedBodyBytes > 0 && m_account)
        m_account->add(ConnectionAccount::Holder::Body, -m_chargedBodyBytes);
    m_chargedBodyBytes = 0;
}

void HttpRequestStreamReader::fail()
{
    if (isReadable(m_socket))
        m_socket->skip(m_socket->bytesAvailable());
    reset();
    // Emitted last, so a slot finds the reader already reset.
    emit error();
}

// Publishes a request that carries a status and text in place of a body, and ends reading on this
// connection for good. It may run before the headers are complete, in which case the request has
// only what was parsed so far.
void HttpRequestStreamReader::refuse(int statusCode, const QString& text)
{
    HttpHeaders headers = m_parseState->headers;
    headers.setHeader(QStringLiteral("Connection"), QStringLiteral("close"));
    // Must be built before reset(), which replaces the parse state it is made from.
    HttpRequest* request = HttpRequest::create(m_socket, m_parseState->method, m_parseState->uri, headers, {}, {});
    request->setRefusal(statusCode, text);
    reset();
    // reset() has just made a new request line reader; a refused connection has no use for it.
    m_currentReader.reset();
    m_isRefused = true;
    // Room released by other bodies must no longer wake this reader.
    if (m_limits)
        disconnect(m_limits, nullptr, this, nullptr);
    if (isReadable(m_socket))
        m_socket->skip(m_socket->bytesAvailable());
    emit httpRequestReady(request);
}

// Picks the reader from the method, the length and the content type. A null result comes with
// Failed, where the caller still has to call fail(), or with Refused, where the answer is already
// published.
std::unique_ptr<HttpContentAbstractReader> HttpRequestStreamReader::chooseBodyReader(qint64 bodyLimit, BodyStart* start)
{
    *start = BodyStart::Started;
    const HttpHeaders& headers = m_parseState->headers;
    // A request without a body gets a reader for 0 bytes, so it takes the same path to publication
    // as the others.
    if (!m_parseState->method.mayHaveBody())
        return std::make_unique<HttpContentDefinedSizeBodyReader>(0);
    bool isNumber = false;
    const qint64 length = headers.header(QStringLiteral("Content-Length")).toLongLong(&isNumber, 10);
    // A negative length can never complete. A multipart body has a type, and so needs a length too.
    if ((isNumber && length < 0) || (!isNumber && !headers.contentType().isEmpty())) {
        *start = BodyStart::Failed;
        return nullptr;
    }
    // With neither a length nor a content type the body is taken to be empty.
    if (!isNumber)
        return std::make_unique<HttpContentDefinedSizeBodyReader>(0);
    const QByteArray boundary = headers.multipartFormDataBoundary();
    // A body that could never find room in memory is refused before it is read; a multipart one
    // goes to files.
    const qint64 inMemoryBound = m_limits && boundary.isEmpty() && length > HttpRequestLimits::kSmallBodySize
                                     ? qMin(m_limits->maxBodyBytesInMemory(), m_limits->maxBodyBytesInMemoryPerClient())
                                     : kMaxDefinedBodySize;
    // The smallest bound decides and is the one named in the text. Take a sized body of 20 MB with
    // a body limit of 50 MB and a client share of 10 MB: it is refused with 10 MB named, while a
    // multipart body of that length is not held to the memory bound.
    if (length > bodyLimit || length > kMaxDefinedBodySize || length > inMemoryBound) {
        refuse(413, bodyTooLargeText(qMin(qMin(bodyLimit, kMaxDefinedBodySize), inMemoryBound)));
        *start = BodyStart::Refused;
        return nullptr;
    }
    if (!boundary.isEmpty()) {
        // Set before admit() runs, so the buffer size saved there and restored after the check is
        // the one in force from here on.
        setSocketReadAhead(m_socket, kMultipartReadBufferSize);
        return std::make_unique<HttpContentMultipartFormBodyReader>(
            HttpMultipartBoundaryMarkers(boundary), length,
            m_limits ? m_limits->maxMultipartParts() : HttpRequestLimits::kDefaultMaxMultipartParts);
    }
    return std::make_unique<HttpContentDefinedSizeBodyReader>(length);
}

HttpRequestStreamReader::BodyStart HttpRequestStreamReader::startBody()
{
    // Kept in a member because readCurrent() compares the bytes really consumed with it, besides
    // the check of the announced length.
    m_bodyLimit = m_limits ? m_limits->bodyLimit(m_parseState->method, HttpRequest::pathOf(m_parseState->uri),
                                                  m_parseState->headers)
                           : kMaxDefinedBodySize;
    BodyStart start = BodyStart::Started;
    std::unique_ptr<HttpContentAbstractReader> reader = chooseBodyReader(m_bodyLimit, &start);
    if (start != BodyStart::Started)
        return start;
    return admit(std::move(reader));
}

// Lets a body start at once when it is empty or no check is set; otherwise it parks the reader and
// asks. The check may answer inside the call or later, and both ways end in applyAdmission().
HttpRequestStreamReader::BodyStart HttpRequestStreamReader::admit(std::unique_ptr<HttpContentAbstractReader> reader)
{
    // Any reader that is not of the sized kind counts as having a body.
    const auto* sized = dynamic_cast<const HttpContentDefinedSizeBodyReader*>(reader.get());
    const bool hasBody = !sized || sized->expectedSize() > 0;
    if (!hasBody || !m_limits || !m_limits->admissionCheck()) {
        startBodyReader(std::move(reader));
        return BodyStart::Started;
    }
    m_admittedReader = std::move(reader);
    // A set m_head is also the mark that the check is pending, which stops onTcpSocketReadyRead()
    // from reading.
    m_head.reset(HttpRequest::create(m_socket, m_parseState->method, m_parseState->uri, m_parseState->headers, {}, {}));
    // The body stays with the client, in the TCP window, until the check has answered.
    if (auto* socket = qobject_cast<QAbstractSocket*>(m_socket.data())) {
        m_savedReadBufferSize = int(socket->readBufferSize());
        socket->setReadBufferSize(kAdmissionReadBufferSize);
    }
    // The answer may come after this reader is destroyed or after the request has ended, so the
    // callback holds a guarded pointer and the request's number.
    QPointer<HttpRequestStreamReader> self(this);
    const quint64 number = m_requestNumber;
    const HttpRequest* head = m_head.get();
    // Tells an answer given inside the call, which is applied below, from a later one, which has
    // to queue a new read.
    m_isInAdmissionCheck = true;
    m_limits->admissionCheck()(head, [self, number](const HttpRequestLimits::Admission& admission) {
        // Only the first answer for the current request counts.
        if (!self || self->m_requestNumber != number || !self->m_head || self->m_admission)
            return;
        self->m_admission = admission;
        // Answered later: reading goes on from the event loop.
        if (!self->m_isInAdmissionCheck)
            QMetaObject::invokeMethod(self, &HttpRequestStreamReader::onTcpSocketReadyRead, Qt::QueuedConnection);
    });
    m_isInAdmissionCheck = false;
    if (!m_admission)
        return BodyStart::Waiting;
    return applyAdmission(*m_admission);
}

HttpRequestStreamReader::BodyStart HttpRequestStreamReader::applyAdmission(HttpRequestLimits::Admission admission)
{
    // Destroys the head that was given to the check, so its pointer is valid only up to here.
    // m_admission stays set, because its value is passed on to the published request.
    m_head.reset();
    if (m_savedReadBufferSize >= 0) {
        setSocketReadAhead(m_socket, m_savedReadBufferSize);
        m_savedReadBufferSize = -1;
    }
    // A refusal is published, which the connection sees; a body to read starts its time-outs.
    if (admission.refusalStatusCode != 0) {
        refuse(admission.refusalStatusCode, admission.refusalText);
        return BodyStart::Refused;
    }
    // Multipart bodies are the ones that go to files, so this permission matters to them alone.
    if (!admission.mayUseTemporaryFiles && dynamic_cast<HttpContentMultipartFormBodyReader*>(m_admittedReader.get())) {
        refuse(413, QStringLiteral("The request body is too large: multipart bodies are accepted only from "
                                   "authenticated requests."));
        return BodyStart::Refused;
    }
    startBodyReader(std::move(m_admittedReader));
    emit admissionDecided();
    return BodyStart::Started;
}

// Makes the given reader current and sets up what its kind needs: a spill account and memory
// charge for multipart, a place in line for a large sized body. The rate timer starts here too, so
// time spent on the admission check does not count against the client.
void HttpRequestStreamReader::startBodyReader(std::unique_ptr<HttpContentAbstractReader> reader)
{
    if (auto* multipart = dynamic_cast<HttpContentMultipartFormBodyReader*>(reader.get()); multipart && m_limits) {
        m_spillAccount = std::make_shared<HttpSpillAccount>(m_limits->sharedSpillLedger(), m_clientKey);
        multipart->setSpillAccount(m_spillAccount);
        // Its parts' headers share the room of bodies in memory, held as long as the request.
        multipart->setMemoryCharge([this](qint64 bytes) {
            // The callback returns 0 when the bytes are granted, otherwise the status to refuse
            // with.
            if (!m_limits)
                return 503;
            // More than the bound could ever hold is a 413, since waiting would not help: with a
            // bound of 100 and 90 reserved, 20 more bytes fail here. A shortage caused by other
            // bodies gives 503 below.
            if (m_reservedBytes + bytes > qMin(m_limits->maxBodyBytesInMemory(), m_limits->maxBodyBytesInMemoryPerClient()))
                return 413;
            if (m_roomTicket == 0)
                m_roomTicket = m_limits->enter(m_clientKey);
            const qint64 taken = m_limits->take(m_roomTicket, bytes);
            // A partial grant is booked as well, so that exactly what was taken is released later.
            m_reservedBytes += taken;
            return taken == bytes ? 0 : 503;
        });
    }
    // Small bodies get no ticket, and takeRoom() lets them through without asking for memory.
    if (auto* sized = dynamic_cast<HttpContentDefinedSizeBodyReader*>(reader.get());
        sized && m_limits && sized->expectedSize() > HttpRequestLimits::kSmallBodySize)
        m_roomTicket = m_limits->enter(m_clientKey);
    m_currentReader = std::move(reader);
    m_bodyBytesRead = 0;
    m_rateWindowStart = 0;
    m_rateWindowWaited = false;
    const auto gracePeriod = m_limits ? m_limits->bodyGracePeriod() : std::chrono::milliseconds(0);
    // A body of 0 bytes is finished already and needs no timer. The grace period is above 0 only
    // when m_limits is set, which makes the last test valid.
    if (!m_currentReader->isFinished() && gracePeriod.count() > 0 && m_limits->minBodyBytesPerSecond() > 0)
        m_rateTimer->start(gracePeriod);
}

// Reserves memory for the bytes that have arrived, not for the whole announced length, and tells
// the reader how much it may read. Also enters or leaves the waiting state as room runs out or
// returns.
bool HttpRequestStreamReader::takeRoom()
{
    auto* sized = dynamic_cast<HttpContentDefinedSizeBodyReader*>(m_currentReader.get());
    if (!sized || !m_limits || !m_socket || m_roomTicket == 0)
        return true;
    // Example: 1000 bytes expected, 300 held, 500 arrived and 350 reserved. Wanted is 500 and the
    // room left is 50, so 450 more are asked for; if 200 are granted, the allowance becomes 250.
    const qint64 wanted = qMin(sized->expectedSize() - sized->size(), m_socket->bytesAvailable());
    const qint64 room = m_reservedBytes - sized->size();
    if (wanted > room)
        m_reservedBytes += m_limits->take(m_roomTicket, wanted - room);
    sized->setReadAllowance(m_reservedBytes - sized->size());
    // Part of the wanted room is enough to go on; the body waits only when not a single byte can
    // be read.
    const bool hasRoom = wanted == 0 || m_reservedBytes > sized->size();
    // The connection and the clock are set up only on entering the wait, so further vain attempts
    // do not restart m_budgetWait.
    if (!hasRoom && !m_isAwaitingBudget) {
        // Woken when earlier bodies are released; meanwhile the socket's bounded buffer fills.
        connect(m_limits, &HttpRequestLimits::released, this, &HttpRequestStreamReader::onTcpSocketReadyRead,
                Qt::UniqueConnection);
        m_isAwaitingBudget = true;
        m_limits->setWaiting(m_roomTicket, true);
        m_budgetWait.start();
    } else if (hasRoom && m_isAwaitingBudget) {
        disconnect(m_limits, &HttpRequestLimits::released, this, &HttpRequestStreamReader::onTcpSocketReadyRead);
        m_isAwaitingBudget = false;
        m_limits->setWaiting(m_roomTicket, false);
    }
    // Stays set until the rate window ends, even if room came back in between.
    m_rateWindowWaited = m_rateWindowWaited || m_isAwaitingBudget;
    return hasRoom;
}

// Judges one window of the body, as long as the grace period, each time the timer fires. The wait
// for room is looked at before the speed, because a waiting body is not slow through its client.
void HttpRequestStreamReader::onRateTimer()
{
    if (!m_limits || !m_currentReader || m_currentReader->type() != HttpContentReaderType::Body) {
        m_rateTimer->stop();
        return;
    }
    const qint64 arrived = m_bodyBytesRead - m_rateWindowStart;
    m_rateWindowStart = m_bodyBytesRead;
    // Only the youngest waiting body is given up, and only after a full period of waiting; the
    // older ones keep their place in line.
    if (m_isAwaitingBudget && m_budgetWait.hasExpired(m_rateTimer->interval())
        && m_limits->isYoungestWaiting(m_roomTicket)) {
        refuse(503, QStringLiteral("The server holds as many request bodies as it may now: try again later."));
        return;
    }
    // A period in which the server did not take the bytes says nothing of the client.
    if (m_rateWindowWaited || m_isPaused || m_isAwaitingBudget) {
        // A wait that is still going on reaches into the next window, so that one is excused too.
        m_rateWindowWaited = m_isAwaitingBudget;
        return;
    }
    const qint64 rate = m_limits->minBodyBytesPerSecond();
    // Multiplied out to avoid a division, as the interval is in milliseconds. At 1000 bytes a
    // second and 5000 ms, 5000 bytes are enough, while 4999 give 4999000 against 5000000 and a
    // 408.
    if (arrived * 1000 >= rate * m_rateTimer->interval())
        return;
    refuse(408, QStringLiteral("The request body arrives too slowly: at least %1 bytes a second are expected.").arg(rate));
}

// Returns the content reader's own result, or ReadOverBodyLimit for a body past its limit. The
// request line and headers are read without counting.
int HttpRequestStreamReader::readCurrent()
{
    if (m_currentReader->type() != HttpContentReaderType::Body || !m_socket)
        return m_currentReader->read(m_socket);
    // Room is taken for what has arrived, read, and taken again while bytes remain: a body left
    // with unread bytes and no room is then known to wait.
    for (;;) {
        // The result is not needed: without room the allowance is 0, the read consumes nothing and
        // the loop ends below.
        takeRoom();
        const qint64 before = m_socket->bytesAvailable();
        const int result = m_currentReader->read(m_socket);
        // Measured on the socket, so it holds for every kind of body reader. The lower bound of 0
        // covers a socket that has more waiting after the read than before.
        const qint64 consumed = qMax<qint64>(0, before - m_socket->bytesAvailable());
        m_bodyBytesRead += consumed;
        if (consumed > 0 && m_account && dynamic_cast<const HttpContentDefinedSizeBodyReader*>(m_currentReader.get())) {
            m_account->add(ConnectionAccount::Holder::Body, consumed);
            m_chargedBodyBytes += consumed;
        }
        // A body of exactly the limit passes. The test stands before the reader's result, so a
        // body that is over the limit and also faulty is reported as too large.
        if (m_bodyBytesRead > m_bodyLimit)
            return ReadOverBodyLimit;
        if (result != ReadOk || consumed == 0 || m_currentReader->isFinished() || m_socket->bytesAvailable() == 0)
            return result;
    }
}

// Entered from readyRead, from queued calls and from the released signal of the limits, so it must
// cope with having nothing to do. It reads until a reader needs more bytes, the request is
// published, or it fails.
void HttpRequestStreamReader::onTcpSocketReadyRead()
{
    if (!m_socket)
        return;
    if (m_isRefused) {
        // Nothing more of this connection is served: what arrives is dropped unread.
        if (isReadable(m_socket))
            m_socket->skip(m_socket->bytesAvailable());
        return;
    }
    if (m_isPaused)
        return;
    // A head with an answer means that the check replied after admit() had returned, and the
    // parked body reader is started now.
    if (m_head) {
        if (!m_admission)
            return;
        const BodyStart start = applyAdmission(*m_admission);
        if (start != BodyStart::Started)
            return;
    }
    if (!m_currentReader)
        return;
    for (;;) {
        const int result = readCurrent();
        if (result == ReadOverBodyLimit)
            return refuse(413, bodyTooLargeText(m_bodyLimit));
        if (result == ReadTooLarge && m_currentReader->type() == HttpContentReaderType::Headers)
            return refuse(431, QStringLiteral("The request header fields are too large: at most %1 bytes are accepted.")
                                   .arg(kMaxHeaderBlockLength));
        // A malformed header block without a line fault falls through to fail() and gets no
        // refusal.
        if (result == ReadMalformed && m_currentReader->type() == HttpContentReaderType::Headers) {
            const QString fault = static_cast<HttpContentHeadersReader*>(m_currentReader.get())->lineFault();
            if (!fault.isEmpty())
                return refuse(400, fault);
        }
        // The spill account knows why a write was turned down, so its three reasons are tested
        // before the general multipart fault. It exists only when m_limits was set, which the
        // texts rely on.
        if (result != ReadOk && m_spillAccount && m_spillAccount->refusal() == HttpSpillLedger::Charge::OverTotal)
            return refuse(507, QStringLiteral("The server has no room for more uploads now: at most %1 bytes of "
                                              "uploads are held at once.")
                                   .arg(m_limits->spillLedger()->maxBytes()));
        if (result != ReadOk && m_spillAccount && m_spillAccount->refusal() == HttpSpillLedger::Charge::OverReserve)
            return refuse(507, QStringLiteral("The server has no room for more uploads now: its temporary folder keeps "
                                              "%1 bytes free.")
                                   .arg(m_limits->spillLedger()->reserveBytes()));
        if (result != ReadOk && m_spillAccount && m_spillAccount->refusal() == HttpSpillLedger::Charge::OverClient)
            return refuse(413, QStringLiteral("The request body is too large: at most %1 bytes of uploads are held "
                                              "at once for one address.")
                                   .arg(m_limits->spillLedger()->maxBytesPerClient()));
        if (const auto* multipart = dynamic_cast<const HttpContentMultipartFormBodyReader*>(m_currentReader.get());
            result != ReadOk && multipart && !multipart->fault().isNull())
            return refuse(multipart->fault().statusCode, multipart->fault().text);
        if (result != ReadOk)
            return fail();
        // All waiting bytes that could be used are consumed; the next readyRead goes on with the
        // same reader.
        if (!m_currentReader->isFinished())
            return;
        switch (m_currentReader->type()) {
        case HttpContentReaderType::RequestLine: {
            auto* lineReader = static_cast<HttpContentRequestLineReader*>(m_currentReader.get());
            // Copied out before the line reader is replaced below, which destroys it.
            m_parseState->method = lineReader->method();
            m_parseState->uri = lineReader->uri();
            m_parseState->version = lineReader->version();
            m_currentReader = std::make_unique<HttpContentHeadersReader>(true);
            break;
        }
        case HttpContentReaderType::Headers: {
            m_parseState->headers = static_cast<HttpContentHeadersReader*>(m_currentReader.get())->takeHeaders();
            // No reader is current while the framing is checked and admission is pending;
            // startBodyReader() sets the next one.
            m_currentReader.reset();
            const HttpFramingFault fault =
                requestFramingFault(m_parseState->method, m_parseState->version, m_parseState->headers);
            if (!fault.isNull())
                return refuse(fault.statusCode, fault.text);
            const BodyStart start = startBody();
            if (start == BodyStart::Failed)
                return fail();
            // Waiting and Refused both end here: the first is resumed by the callback, the second
            // is already published.
            if (start != BodyStart::Started)
                return;
            // Goes round again without waiting for readyRead, as the body may be in the buffer
            // already or be empty.
            break;
        }
        case HttpContentReaderType::Body: {
            // Moves the result into the parse state, from which the request is built next.
            if (!static_cast<HttpContentAbstractBodyReader*>(m_currentReader.get())->finish(m_parseState.get()))
                return fail();
            HttpRequest* request = HttpRequest::create(m_socket, m_parseState->method, m_parseState->uri,
                                                       m_parseState->headers, m_parseState->messageBody,
                                                       m_parseState->multipartFormData);
            if (m_admission)
                request->setAdmission(m_admission->value);
            // The body's share of the in-memory bound is held as long as the request.
            if (m_roomTicket != 0 && m_limits)
                m_limits->leave(m_roomTicket);
            // The place in line is given up now that no more room is needed, while the reserved
            // bytes stay booked for the request.
            m_roomTicket = 0;
            if (m_reservedBytes > 0 && m_limits) {
                HttpRequestLimits* limits = m_limits;
                // The limits object is the context of the connection, so the release is dropped if
                // that object goes first.
                connect(request, &QObject::destroyed, limits,
                        [limits, client = m_clientKey, bytes = m_reservedBytes] { limits->release(client, bytes); });
                // The request now answers for these bytes; left non-zero, reset() would release
                // them a second time.
                m_reservedBytes = 0;
            }
            if (m_chargedBodyBytes > 0 && m_account) {
                ConnectionAccount* account = m_account;
                connect(request, &QObject::destroyed, account, [account, bytes = m_chargedBodyBytes] {
                    account->add(ConnectionAccount::Holder::Body, -bytes);
                });
                // Zeroed for the same reason as the reserved bytes: the charge now ends with the
                // request.
                m_chargedBodyBytes = 0;
            }
            // Runs before the signal, so a slot that pauses the reader or asks for its state meets
            // the next request, not this one.
            reset();
            emit httpRequestReady(request);
            // Tested after the signal, since a slot may have paused the reader or closed the
            // socket. Queuing lets the event loop run before a request that is already waiting is
            // read.
            if (m_socket && m_socket->bytesAvailable() > 0 && !m_isPaused)
                QMetaObject::invokeMethod(this, &HttpRequestStreamReader::onTcpSocketReadyRead, Qt::QueuedConnection);
            return;
        }
        }
    }
}
}

#include "moc_HttpRequestStreamReader.cpp"
