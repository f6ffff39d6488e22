#pragma once

// The signalling of one-to-one calls: rings every session of the callee (an event over its
// newest connection, or a call push to a mobile device without one), tells the caller when a
// callee session answers and the callee's other sessions that it was answered or declined
// elsewhere, ends calls on request, and ends as Unanswered a call still ringing after the ring
// time. The media never pass here.
//
// What holds: at most one call per id that has not ended (a second start with a live call's id
// is refused); calls are kept in start order; an ended call leaves the list on the next tick.
// Times are read from GreenTimerContext::now, the timers' monotonic clock, so a wall-clock change
// neither ends nor prolongs a ringing call. Log lines name sessions by their id hash, never by
// the id. Main thread only.

#include <client_server_protocol/src/CallEndReason.h>

#include <QByteArray>
#include <QList>
#include <QObject>

class Engine;
class GreenTimer;
class PushNotificationSender;
class TcpConnectionPool;
class UserSession;
class UserSessionPool;

class CallManager : public QObject
{
    Q_OBJECT

public:
    struct Intervals
    {
        // A call nobody answered ends at the first tick after this.
        qint64 ringMs = 60000;
        qint64 tickMs = 1000;

        static const Intervals& current();
        // Before the server is made; main thread only.
        static void setForTesting(const Intervals& intervals);
    };

    struct Call
    {
        enum class State { Ringing = 0, Accepted = 1, Ended = 2 };

        QByteArray callId;
        qint64 createdMillis = 0;
        State state = State::Ringing;
        qint64 roomId = 0;
        qint64 callerUserId = 0;
        QByteArray callerUserSessionId;
        qint64 calleeUserId = 0;
        // Empty until a callee session accepts.
        QByteArray calleeUserSessionId;
    };

    // The sender may be null: a callee without a connection is then not reached.
    CallManager(UserSessionPool* sessions, TcpConnectionPool* connections, Engine* engine,
                PushNotificationSender* pushNotificationSender, QObject* parent);

    // Whether at least one callee session was reached; false, with nothing kept, also when a
    // call with this id has not ended yet.
    bool startCall(UserSession* caller, const QByteArray& callId, qint64 roomId, qint64 calleeUserId);
    // Whether the call is accepted afterwards; false for a session of anyone but the callee.
    bool acceptCall(UserSession* callee, const QByteArray& callId);
    // Only a party ends a call (isParty); anyone else is told nothing and changes nothing.
    void endCall(UserSession* session, const QByteArray& callId);

public Q_SLOTS:
    // Ends the unanswered calls, then drops the ended ones; the timer's slot.
    void onTimerTick();

private:
    static bool isParty(const Call& call, const UserSession& session);
    Call* findCall(const QByteArray& callId);
    bool sendIncomingCallEvent(const Call& call, UserSession* callee);
    bool sendCallAcceptedEvent(const Call& call);
    void sendCallEndedEvent(const QByteArray& userSessionId, const QByteArray& callId,
                            client_server_protocol::CallEndReason reason);
    void sendCallEndedEventToUser(qint64 userId, const QByteArray& exceptUserSessionId, const QByteArray& callId,
                                  client_server_protocol::CallEndReason reason);

    UserSessionPool* m_sessions;
    TcpConnectionPool* m_connections;
    Engine* m_engine;
    PushNotificationSender* m_pushNotificationSender;
    QList<Call> m_calls;
    GreenTimer* m_timer;
};
