/*
 * Turns what a server sends to a session's TLS client into short texts that tests compare.
 * connect() ties a new session to a new client and takes the first event off the stream. next()
 * pulls messages through TestClient::read, drops presence and session news and queues the rest in
 * `pending`. rest() builds on next(): it sends a marker through the server's connection and
 * collects texts until the marker's own text comes back.
 */
#include "SessionClient.h"

#include <korvel_server_core/sessions/UserSession.h>

#include <client_server_protocol/src/CatalogueTwoMessages.h>
#include <client_server_protocol/src/SessionCallMessages.h>

using namespace client_server_protocol;

namespace
{
// No call in a test may use this id: rest() would take that call's CallAcceptedEvent for the
// marker and stop early.
const QByteArray kMarker = "end of test messages";
}

SessionClient SessionClient::connect(ServerFixture& fixture, qint64 userId, ClientType clientType)
{
    SessionClient result;
    std::unique_ptr<TestClient> client = fixture.connectClient();
    if (!client)
        return result;
    result.session = fixture.createSession(userId, clientType);
    fixture.bind(*client, result.session);
    result.client = std::move(client);
    // An empty list, from a closed socket or a wait that ran out, fails this comparison too. The
    // session stays set on failure, so callers test `client`.
    if (result.next(1) != QStringList{QStringLiteral("UdpCryptKeyChangedEvent")})
        result.client.reset();
    return result;
}

namespace
{
// What the server tells every session of presence and sessions: not what these tests look at.
bool isNews(const NetworkMessage& message)
{
    // A type listed here is invisible to next() and rest() alike. With a
    // PresenceStatusChangedEvent ahead of an IncomingCallEvent, next(1) gives the call.
    switch (message.type().value()) {
    case NetworkMessageType::PresenceStatusChangedEvent:
    case NetworkMessageType::DataSyncRequiredEvent:
    case NetworkMessageType::UserIntercomSummaryUpdatedEvent:
    case NetworkMessageType::UserSessionCreatedEvent:
    case NetworkMessageType::UserSessionDeletedEvent:
    case NetworkMessageType::UserSessionInfoUpdatedEvent:
        return true;
    default:
        return false;
    }
}
}

QStringList SessionClient::next(int count)
{
    // News does not count. With count 2 and one text queued, one message is asked for; if that is
    // news, the queue still holds one and the loop asks again.
    while (pending.size() < count) {
        const auto messages = client->read(int(count - pending.size()));
        if (messages.isEmpty())
            break;
        for (const auto& message : messages) {
            // Counted as a message, so that a comparison shows it instead of passing over it.
            if (!message)
                pending.append(QStringLiteral("unreadable"));
            else if (!isNews(*message))
                pending.append(describe(*message));
        }
    }
    // mid() clips to what is queued, so after a short read the removal below stays in range.
    const QStringList texts = pending.mid(0, count);
    pending.remove(0, texts.size());
    return texts;
}

QStringList SessionClient::rest()
{
    // Needs a live server connection. The marker goes the same way as the events, so it arrives
    // behind those already sent.
    client->connection->sendToClient(CallAcceptedEvent(kMarker));
    const QString marker = describe(CallAcceptedEvent(kMarker));
    QStringList texts;
    for (;;) {
        const QStringList one = next(1);
        if (one.isEmpty() || one.first() == marker)
            return texts;
        texts.append(one.first());
    }
}

QString describe(const NetworkMessage& message)
{
    const QString name = message.type().name();
    switch (message.type().value()) {
    case NetworkMessageType::IncomingCallEvent: {
        const auto& event = static_cast<const IncomingCallEvent&>(message);
        return QStringLiteral("%1 %2 room=%3 caller=%4")
            .arg(name, QString::fromLatin1(event.callId()))
            .arg(event.roomId())
            .arg(event.callerUserId());
    }
    case NetworkMessageType::CallAcceptedEvent:
        // The id has to be in the text: it is all that tells the marker from "CallAcceptedEvent
        // c1".
        return name + QLatin1Char(' ') + QString::fromLatin1(static_cast<const CallAcceptedEvent&>(message).callId());
    case NetworkMessageType::CallEndedEvent: {
        const auto& event = static_cast<const CallEndedEvent&>(message);
        return QStringLiteral("%1 %2 %3").arg(name, QString::fromLatin1(event.callId()), event.reason().name());
    }
    case NetworkMessageType::RemoteControlEnabledEvent: {
        const auto& event = static_cast<const RemoteControlEnabledEvent&>(message);
        return QStringLiteral("%1 allower=%2 room=%3 {%4}")
            .arg(name)
            .arg(event.allowerUserId())
            .arg(event.roomId())
            .arg(event.enabledUserIds().joinToString(10));
    }
    case NetworkMessageType::ScreenSharingFinishedEvent: {
        const auto& event = static_cast<const ScreenSharingFinishedEvent&>(message);
        return QStringLiteral("%1 room=%2 publisher=%3")
            .arg(name)
            .arg(event.roomId())
            .arg(event.screenPublisherUserId());
    }
    case NetworkMessageType::TypingStateBroadcast: {
        const auto& broadcast = static_cast<const TypingStateBroadcast&>(message);
        return QStringLiteral("%1 user=%2 room=%3 %4")
            .arg(name)
            .arg(broadcast.userId())
            .arg(broadcast.roomId())
            .arg(broadcast.isTyping() ? QStringLiteral("typing") : QStringLiteral("stopped"));
    }
    default:
        // No fields are shown, so two different messages of such a type read alike.
        return name;
    }
}
