/*
 * Carries each call from Ringing to Accepted or Ended and tells the sessions concerned at each
 * step. startCall lists a call once it has reached a callee session; acceptCall and endCall look
 * it up by id, send the events and change its state in place. They only mark a call Ended: removal
 * is left to the timer tick, which also ends calls that rang too long. Events go to the sessions'
 * connections, and only the first ring can fall back to a push.
 */
#include "CallManager.h"

#include <korvel_server_core/sessions/UserSession.h>
#include <korvel_server_core/sessions/UserSessionPool.h>

#include <push_notification_sender/PushNotificationRecords.h>
#include <push_notification_sender/PushNotificationSender.h>

#include <client_server_protocol/src/CatalogueTwoMessages.h>
#include <client_server_protocol/src/UserSessionIdHash.h>
#include <qtaux_core/prime/GreenTimer.h>
#include <qtaux_core/prime/GreenTimerContext.h>
#include <tcp_connection/TcpConnectionPool.h>

#include <QDebug>

using client_server_protocol::CallAcceptedEvent;
using client_server_protocol::CallEndedEvent;
using client_server_protocol::CallEndReason;
using client_server_protocol::IncomingCallEvent;

namespace
{
// The constructor reads tickMs once, while every tick reads ringMs afresh. Setting these after
// construction would change the ring time of calls already ringing but not the pace of the ticks.
CallManager::Intervals s_intervals;

// Sessions are named by their public hash: the id itself is the session's secret.
QByteArray sessionName(const QByteArray& userSessionId)
{
    return client_server_protocol::userSessionIdHash(userSessionId).toHex();
}

// A session with several connections gets each event once, on the first one listed. Null means the
// session has no connection at present.
TcpConnection* connectionOf(const TcpConnectionPool* pool, const QByteArray& userSessionId)
{
    const QList<TcpConnection*> connections = pool->connectionsByUserSessionId(userSessionId);
    return connections.isEmpty() ? nullptr : connections.first();
}
}

const CallManager::Intervals& CallManager::Intervals::current()
{
    return s_intervals;
}

void CallManager::Intervals::setForTesting(const Intervals& intervals)
{
    s_intervals = intervals;
}

CallManager::CallManager(UserSessionPool* sessions, TcpConnectionPool* connections, Engine* engine,
                         PushNotificationSender* pushNotificationSender, QObject* parent)
    : QObject(parent)
    , m_sessions(sessions)
    , m_connections(connections)
    , m_engine(engine)
    , m_pushNotificationSender(pushNotificationSender)
    , m_timer(new GreenTimer(this))
{
    connect(m_timer, &GreenTimer::timeout, this, &CallManager::onTimerTick);
    m_timer->start(Intervals::current().tickMs);
}

bool CallManager::startCall(UserSession* caller, const QByteArray& callId, qint64 roomId, qint64 calleeUserId)
{
    qDebug() << "Start call request received"
             << "\n  callId: " << callId.toHex().constData() << "\n  caller: " << caller->userId()
             << ", session: " << sessionName(caller->userSessionId()).constData() << "\n  callee: " << calleeUserId
             << "\n";
    // Every later request names the call by its id alone: a second live call under it could
    // never be answered or ended.
    if (const Call* existing = findCall(callId); existing && existing->state != Call::State::Ended) {
        qCritical() << "Call id already in use"
                    << "\n  callId: " << callId.toHex().constData() << "\n";
        return false;
    }
    Call call;
    call.callId = callId;
    // Must be the clock that onTimerTick compares with.
    call.createdMillis = GreenTimerContext::now();
    call.roomId = roomId;
    call.callerUserId = caller->userId();
    call.callerUserSessionId = caller->userSessionId();
    call.calleeUserId = calleeUserId;

    bool reached = false;
    // The send stands to the left of ||, so every callee session is rung. With the operands
    // swapped, the first success would keep the remaining devices from ringing.
    for (UserSession* callee : m_sessions->userSessionsByUserId(calleeUserId))
        reached = sendIncomingCallEvent(call, callee) || reached;
    // A call that reached nobody is not listed: its id stays free and no tick reports it as
    // Unanswered.
    if (reached)
        m_calls.append(call);
    return reached;
}

bool CallManager::sendIncomingCallEvent(const Call& call, UserSession* callee)
{
    if (TcpConnection* connection = connectionOf(m_connections, callee->userSessionId())) {
        connection->sendToClient(IncomingCallEvent(call.callId, call.roomId, call.callerUserId));
        qDebug() << "Incoming call event sent"
                 << "\n  callId: " << call.callId.toHex().constData() << "\n  caller: " << call.callerUserId
                 << ", session: " << sessionName(call.callerUserSessionId).constData()
                 << "\n  callee: " << call.calleeUserId
                 << ", session: " << sessionName(callee->userSessionId()).constData() << "\n";
        return true;
    }
    // No connection: a call push to the device. Its token for calls is the VoIP token, which the
    // session gives as the device token on Android.
    const QString token = callee->voIpDeviceToken();
    PushNotificationSender* sender = m_pushNotificationSender;
    if (token.isEmpty() || !sender)
        return false;
    sender->sendCallPushNotification(network_message_processor_impl::makeCallPushNotification(
        callee->clientType(), m_engine, token, call.callId, call.roomId, call.callerUserId,
        call.calleeUserId, callee->isClientSignedByProductionCertificate(), callee->pushNotificationEncryptionKey()));
    // True here means that the push was given to the sender, not that the device has shown it.
    return true;
}

// Settles a ringing call for the first callee session that answers. An accept of a call already
// accepted sends nothing, leaves the recorded session as it was and returns true; for an ended
// call the answer is false.
bool CallManager::acceptCall(UserSession* callee, const QByteArray& callId)
{
    qDebug() << "Accept call request received"
             << "\n  callId: " << callId.toHex().constData() << "\n  callee: " << callee->userId()
             << ", session: " << sessionName(callee->userSessionId()).constData() << "\n";
    Call* call = findCall(callId);
    if (!call || call->calleeUserId != callee->userId())
        return false;
    if (call->state == Call::State::Ringing) {
        // The caller is told first, since the outcome depends on it: without a connection to the
        // caller's session there is nobody to talk to, and the call ends instead of being
        // accepted.
        if (sendCallAcceptedEvent(*call)) {
            sendCallEndedEventToUser(callee->userId(), callee->userSessionId(), callId,
                                     CallEndReason::AnsweredElsewhere);
            call->state = Call::State::Accepted;
            // From here on isParty admits this session alone on the callee's side, and endCall
            // sends the caller's hang-up to it.
            call->calleeUserSessionId = callee->userSessionId();
        } else {
            // The callee's other devices would ring on for nothing.
            call->state = Call::State::Ended;
            // The accepting session is left out because it learns the outcome from the false
            // returned below.
            sendCallEndedEventToUser(callee->userId(), callee->userSessionId(), callId, CallEndReason::Canceled);
        }
    }
    return call->state == Call::State::Accepted;
}

bool CallManager::sendCallAcceptedEvent(const Call& call)
{
    TcpConnection* connection = connectionOf(m_connections, call.callerUserSessionId);
    if (!connection)
        return false;
    connection->sendToClient(CallAcceptedEvent(call.callId));
    qDebug() << "Call accepted event sent"
             << "\n  callId: " << call.callId.toHex().constData() << "\n  caller: " << call.callerUserId
             << ", session: " << sessionName(call.callerUserSessionId).constData()
             << "\n  callee: " << call.calleeUserId << "\n";
    return true;
}

// Who is told depends on the state: a ringing call concerns all the callee's devices, an accepted
// one just the session at the other end. Ending a call that has already ended matches neither
// branch and sends nothing, so a repeated request is harmless.
void CallManager::endCall(UserSession* session, const QByteArray& callId)
{
    qDebug() << "End call command received"
             << "\n  callId: " << callId.toHex().constData() << "\n  userId: " << session->userId()
             << ", session: " << sessionName(session->userSessionId()).constData() << "\n";
    Call* call = findCall(callId);
    if (!call || !isParty(*call, *session)) {
        qDebug() << "Call not found"
                 << "\n  callId: " << callId.toHex().constData() << "\n";
        return;
    }
    if (call->state == Call::State::Ringing) {
        // Compared by user, not session, so any session of the caller can cancel while the call
        // rings.
        if (session->userId() == call->callerUserId) {
            sendCallEndedEventToUser(call->calleeUserId, {}, callId, CallEndReason::Canceled);
        } else {
            // The declining session is skipped, as it knows already; the callee's others stop
            // ringing, and the caller's session gets Declined.
            sendCallEndedEventToUser(call->calleeUserId, session->userSessionId(), callId,
                                     CallEndReason::DeclinedElsewhere);
            sendCallEndedEvent(call->callerUserSessionId, callId, CallEndReason::Declined);
        }
        call->state = Call::State::Ended;
    } else if (call->state == Call::State::Accepted) {
        // isParty has let through just the two sessions of the call, so whoever is not the
        // caller's session here is the answering one.
        if (session->userSessionId() == call->callerUserSessionId)
            sendCallEndedEvent(call->calleeUserSessionId, callId, CallEndReason::RemoteEnded);
        else
            sendCallEndedEvent(call->callerUserSessionId, callId, CallEndReason::RemoteEnded);
        call->state = Call::State::Ended;
    }
}

// No push stands in for a missing connection: the event is dropped with a warning. Nothing is
// returned, and callers change the call's state whether or not the event went out.
void CallManager::sendCallEndedEvent(const QByteArray& userSessionId, const QByteArray& callId, CallEndReason reason)
{
    if (TcpConnection* connection = connectionOf(m_connections, userSessionId)) {
        connection->sendToClient(CallEndedEvent(callId, reason));
        qDebug() << "Call ended event sent"
                 << "\n  callId:  " << callId.toHex().constData() << "\n  reason:  " << reason.name()
                 << "\n  session: " << sessionName(userSessionId).constData() << "\n";
        return;
    }
    qWarning() << "Unable to send CallEndedEvent (connection not found)"
               << "\n  callId:  " << callId.toHex().constData() << "\n  reason:  " << reason.name()
               << "\n  session: " << sessionName(userSessionId).constData() << "\n";
}

// Callers that want every session of the user told pass {} as the exception.
void CallManager::sendCallEndedEventToUser(qint64 userId, const QByteArray& exceptUserSessionId,
                                           const QByteArray& callId, CallEndReason reason)
{
    for (UserSession* session : m_sessions->userSessionsByUserId(userId)) {
        if (session->userSessionId() != exceptUserSessionId)
            sendCallEndedEvent(session->userSessionId(), callId, reason);
    }
}

void CallManager::onTimerTick()
{
    const qint64 now = GreenTimerContext::now();
    for (auto call = m_calls.begin(); call != m_calls.end();) {
        // The comparison is strict. With ringMs 60000, a call created at 5000 still rings at a
        // tick at 65000 and ends at the first tick from 65001 on, so with ticks every 1000 ms it
        // rings about a second longer at most, unless the event loop is held up.
        if (call->state == Call::State::Ringing && call->createdMillis + Intervals::current().ringMs < now) {
            // Copied because erase destroys the element, while the events below still need its
            // ids. The iterator that erase returns already points at the next call, hence no
            // increment in this branch.
            const Call unanswered = *call;
            call = m_calls.erase(call);
            sendCallEndedEvent(unanswered.callerUserSessionId, unanswered.callId, CallEndReason::Unanswered);
            sendCallEndedEventToUser(unanswered.calleeUserId, {}, unanswered.callId, CallEndReason::Unanswered);
        } else {
            ++call;
        }
    }
    // Drops what acceptCall and endCall marked since the last tick. Accepted calls are kept
    // however long they last, until endCall marks them.
    m_calls.removeIf([](const Call& call) { return call.state == Call::State::Ended; });
}

// A ringing call is the caller's and the callee's (any of whose devices may decline it); an
// answered one is between the caller's session and the answering one, so a late decline from
// another device of the callee, or a stranger who learnt the id, cannot end it.
bool CallManager::isParty(const Call& call, const UserSession& session)
{
    if (call.state == Call::State::Accepted)
        return session.userSessionId() == call.callerUserSessionId
               || session.userSessionId() == call.calleeUserSessionId;
    // Ended calls are judged by user as well, so a second end request from either side passes this
    // check and then changes nothing in endCall.
    return session.userId() == call.callerUserId || session.userId() == call.calleeUserId;
}

// A live call before an ended one of the same id, which stays listed until the next tick.
CallManager::Call* CallManager::findCall(const QByteArray& callId)
{
    // An id may be used again before the tick has removed its ended call. The list then holds an
    // Ended entry followed by a Ringing one, and the loop passes over the first to return the
    // second. The pointer returned leads into m_calls, so it must not be used after a call is
    // added or removed.
    Call* ended = nullptr;
    for (Call& call : m_calls) {
        if (call.callId != callId)
            continue;
        if (call.state != Call::State::Ended)
            return &call;
        if (!ended)
            ended = &call;
    }
    // Null when the id is not listed at all; callers have to check the state, since an ended call
    // is returned too.
    return ended;
}

#include "moc_CallManager.cpp"
