/*
 * Plays one chat user against the server: it handshakes, logs in and then, depending on its role,
 * pings, sends timestamped texts or keeps logging out and in. onReady starts the exchange, onFrame
 * moves m_state forward as replies arrive, and onTick does the periodic work once the state is
 * Ready. Latency comes from the send time carried inside each text, which the receiving client
 * subtracts from its own nowNs(). Results go into the WorkerFigures, while Shared holds the
 * settings and the switches that start and stop the sending and the login loop.
 */
#include "Client.h"

#include "Wire.h"

#include <client_server_protocol/src/CatalogueTwoMessages.h>
#include <client_server_protocol/src/ConnectionMessages.h>
#include <client_server_protocol/src/TextMessageMessages.h>

#include <QDateTime>

#include <cstdio>

using namespace client_server_protocol;

namespace load
{
// Buckets are 10 µs wide up to kFine * 10 µs and 1 ms wide above that, with the last one taking
// everything beyond the range. 57 µs lands in bucket 5, and kFine * 10 + 2500 µs in bucket kFine +
// 2. Negative values count as 0, and the maximum is kept exactly.
void Histogram::add(int64_t micros)
{
    if (micros < 0)
        micros = 0;
    size_t bucket;
    if (micros < kFine * 10)
        bucket = size_t(micros / 10);
    else
        bucket = std::min<size_t>(size_t(kFine + (micros - kFine * 10) / 1000), m_buckets.size() - 1);
    ++m_buckets[bucket];
    m_max = std::max(m_max, micros);
    ++m_count;
}

// Adding bucket by bucket gives the same quantiles as recording all values in one histogram, which
// averaging two quantiles would not.
void Histogram::merge(const Histogram& other)
{
    for (size_t i = 0; i < m_buckets.size(); ++i)
        m_buckets[i] += other.m_buckets[i];
    m_max = std::max(m_max, other.m_max);
    m_count += other.m_count;
}

// Finds the bucket holding the value of the wanted rank and returns its upper edge, capped at the
// exact maximum. With 100 values and 0.99 the rank is int(98.01) + 1 = 99. A lone value of 57 µs
// has the edge 60 but is reported as 57. An empty histogram gives 0.
int64_t Histogram::quantile(double fraction) const
{
    if (m_count == 0)
        return 0;
    const uint64_t rank = uint64_t(fraction * double(m_count - 1)) + 1;
    uint64_t seen = 0;
    for (size_t i = 0; i < m_buckets.size(); ++i) {
        seen += m_buckets[i];
        if (seen >= rank) {
            const int64_t upper = i < size_t(kFine) ? int64_t(i + 1) * 10 : kFine * 10 + int64_t(i - kFine + 1) * 1000;
            return std::min(upper, m_max);
        }
    }
    return m_max;
}

Client::Client(Shared* shared, WorkerFigures* figures, Role role, int index, QString userName, QString password)
    : m_shared(shared), m_figures(figures), m_role(role), m_index(index), m_userName(std::move(userName)),
      m_password(std::move(password))
{
    m_wantsTicks = true;
}

// Keeps the first message and drops later ones, so the cause is not overwritten by its
// consequences.
void WorkerFigures::noteError(const QString& why)
{
    const std::lock_guard lock(m_errorMutex);
    if (m_firstError.isEmpty())
        m_firstError = why;
}

QString WorkerFigures::firstError() const
{
    const std::lock_guard lock(m_errorMutex);
    return m_firstError;
}

void Client::onReady()
{
    m_state = State::Handshaking;
    send(handshakeFrame());
}

void Client::fail(const QString& why)
{
    // Noted before closing, because onClosed may note its own general message and only the first
    // one is kept.
    m_figures->noteError(why);
    close(); // onClosed counts the failure or the loss
}

// Tells three closes apart: one made by logOut, which connects again; one after the client was
// ready, counted in closedLater; and one before the first login, counted in failed.
void Client::onClosed()
{
    if (m_reconnecting) {
        m_reconnecting = false;
        m_state = State::Connecting;
        Worker* worker = this->worker();
        // Posted to the worker instead of called here, so the new connection is not started from
        // inside the handling of the old one's close.
        worker->post([this, worker] { worker->connectClient(this, m_shared->address, nullptr); });
        return;
    }
    if (m_everReady)
        m_figures->closedLater.fetch_add(1, std::memory_order_relaxed);
    else {
        m_figures->noteError(QStringLiteral("connection closed before the login"));
        m_figures->failed.fetch_add(1, std::memory_order_relaxed);
        m_everReady = true; // counted once: a later close is not a second failure
    }
}

void Client::becameReady()
{
    m_state = State::Ready;
    if (!m_everReady) {
        m_everReady = true;
        m_figures->ready.fetch_add(1, std::memory_order_relaxed);
        // Spread the senders over the send interval, so R is a steady rate and not M bursts.
        m_nextSendNs = int64_t(m_index) * 7919 % std::max<int64_t>(m_shared->sendIntervalNs, 1);
        m_nextPingNs = nowNs() + m_shared->pingIntervalNs;
    }
    // Each finished login starts the next logout, so the loop runs as fast as the server answers.
    if (m_role == Role::LoginLoop && m_shared->loginLoop.load(std::memory_order_relaxed))
        logOut();
}

// With reconnect set, the connection is closed and onClosed opens a new one; otherwise a
// LogoutRequest goes out and its response triggers the next login on the same connection.
// m_reconnecting must be set before close(), or onClosed would count the close as a loss.
void Client::logOut()
{
    m_state = State::LoggingOut;
    if (m_shared->reconnect) {
        m_reconnecting = true;
        if (m_shared->resume)
            keepSessionForNextConnection();
        close();
        return;
    }
    send(frameOf(LogoutRequest(Request::nextRequestId())));
}

void Client::onFrame(const char* data, int size)
{
    const quint16 type = envelopeType(data, size);
    if (type == NetworkMessageType::TextMessageCreatedEvent) {
        const auto message = parse(data, size);
        const auto* event = dynamic_cast<const TextMessageCreatedEvent*>(message.get());
        if (!event)
            return;
        const TextMessage& textMessage = event->textMessage();
        // Texts that yield no send time, or that belong to another room, are left out of the
        // delivery count and the latency.
        const int64_t sentNs = sentNsOfText(textMessage.text());
        if (sentNs < 0 || textMessage.roomId() != m_shared->roomId)
            return;
        ++m_delivered;
        m_figures->delivered.fetch_add(1, std::memory_order_relaxed);
        m_figures->latency.add((nowNs() - sentNs) / 1000);
        if (m_figures->keepIds.load(std::memory_order_relaxed))
            m_figures->messageIds.insert(textMessage.textMessageId());
        return;
    }
    if (type == NetworkMessageType::CreateTextMessageResponse) {
        const auto message = parse(data, size);
        const auto* response = dynamic_cast<const CreateTextMessageResponse*>(message.get());
        // A response that cannot be parsed also counts as an error, but leaves no message.
        if (response && response->error().errorCode() == ResponseErrorCode::NoError)
            m_figures->created.fetch_add(1, std::memory_order_relaxed);
        else {
            if (response)
                m_figures->noteError(QStringLiteral("CreateTextMessageRequest: ") + response->error().errorText());
            m_figures->createErrors.fetch_add(1, std::memory_order_relaxed);
        }
        return;
    }
    if (type == NetworkMessageType::PingResponse) {
        m_figures->pings.fetch_add(1, std::memory_order_relaxed);
        return;
    }
    if (type == NetworkMessageType::HandshakeResponse && m_state == State::Handshaking) {
        const auto message = parse(data, size);
        const auto* response = dynamic_cast<const HandshakeResponse*>(message.get());
        if (!response || response->error().errorCode() != ResponseErrorCode::NoError) {
            fail(QStringLiteral("handshake refused: ") + (response ? response->error().errorText() : QString()));
            return;
        }
        m_state = State::LoggingIn;
        send(loginFrame(m_userName, m_password));
        return;
    }
    if (type == NetworkMessageType::LoginResponse && m_state == State::LoggingIn) {
        const auto message = parse(data, size);
        const auto* response = dynamic_cast<const LoginResponse*>(message.get());
        if (!response || response->status() != LoginResponseStatus::Success) {
            fail(QStringLiteral("login of ") + m_userName + QStringLiteral(" refused: ")
                 + (response ? response->status().name() : QStringLiteral("no response")));
            return;
        }
        // Must run before becameReady, which sets m_everReady: the first login of a client is
        // set-up and is not counted as part of the loop.
        if (m_everReady && m_shared->loginLoop.load(std::memory_order_relaxed)) {
            m_figures->logins.fetch_add(1, std::memory_order_relaxed);
            if (resumedSession())
                m_figures->resumedLogins.fetch_add(1, std::memory_order_relaxed);
        }
        becameReady();
        return;
    }
    if (type == NetworkMessageType::LogoutResponse && m_state == State::LoggingOut) {
        // The connection is still open and has done its handshake, so the next login follows
        // directly.
        m_state = State::LoggingIn;
        send(loginFrame(m_userName, m_password));
        return;
    }
    if (type == NetworkMessageType::ServerErrorEvent) {
        const auto message = parse(data, size);
        if (message)
            m_figures->noteError(message->toString());
    }
}

void Client::onTick(int64_t now)
{
    if (m_state != State::Ready || isClosed())
        return;
    // Every client pings as apps do: the server drops a connection that stays silent too long.
    if (m_role != Role::LoginLoop && now >= m_nextPingNs) {
        // Counted from now, not from the missed due time, so a late tick leads to one ping and not
        // to a burst.
        m_nextPingNs = now + m_shared->pingIntervalNs;
        send(frameOf(PingRequest(Request::nextRequestId(), QDateTime::currentMSecsSinceEpoch(), 0)));
    }
    if (m_role == Role::LoginLoop) {
        // Starts clients that were already Ready when the loop was switched on; after that
        // becameReady keeps them going.
        if (m_shared->loginLoop.load(std::memory_order_relaxed))
            logOut();
        return;
    }
    if (m_role != Role::Sender)
        return;
    const int64_t from = m_shared->sendFromNs.load(std::memory_order_relaxed);
    if (now < from)
        return;
    // Until sending starts, m_nextSendNs is only the offset set in becameReady. Adding the start
    // time turns it into a point on the same clock as now.
    if (m_nextSendNs < from)
        m_nextSendNs += from;
    const int64_t until = m_shared->sendUntilNs.load(std::memory_order_relaxed);
    // Sends everything that has fallen due, so late ticks do not lower the rate. With a 100 ms
    // interval, a message due at 1000 ms and a tick at 1250 ms, three go out and the next is due
    // at 1300 ms. The interval must be above 0 for the loop to advance.
    while (m_nextSendNs <= now && m_nextSendNs < until) {
        // Read afresh for each message, so latency runs from the actual send and not from the due
        // time.
        const int64_t sentNs = nowNs();
        send(frameOf(CreateTextMessageRequest(Request::nextRequestId(), m_shared->roomId, 0, TextMessageType::Regular,
                                              TextMarkupType::TextPlain, loadText(sentNs, m_index, m_sequence++),
                                              QByteArray())));
        m_figures->sent.fetch_add(1, std::memory_order_relaxed);
        m_nextSendNs += m_shared->sendIntervalNs;
    }
}
}
