#pragma once

// Turns every engine change into what connected binary clients must learn: event messages to the
// connections of a room or of the users concerned, data-sync requests (coalesced by the
// DataSyncRequiredEventSender), push notifications for new text messages, and the consequences of
// user changes: new users join the rooms flagged for it, and the sessions of a user whose name,
// password or status changed end 1000 ms later (a login's upgrade of a legacy password value to
// its stored form is no change).
//
// Each message is built once per event (or per text message) and shared by all its recipients,
// so it is serialised once per compression variant; a room's audience comes from the
// RoomConnectionsCache, resolved once while memberships, sessions and connections stay as they are. Connected directly to the engine: events are
// handled inside the engine operation that raised them, nested ones (automatic memberships)
// before the outer one goes on. A child of the server; main thread only.

#include <korvel_server_core/fan_out/FanOutServices.h>

#include <tcp_connection/TcpConnectionList.h>

#include <QObject>

class DataSyncRequiredEventSender;
class EngineEvent;
class PushNotificationSender;
class RoomConnectionsCache;
class ServerPropertyChangedEngineEventHandler;
class TextMessage;
class User;
class UserSession;

class EngineEventHandler : public QObject
{
    Q_OBJECT

public:
    // The sender may be null: no text message is pushed then.
    EngineEventHandler(const FanOutServices& services, PushNotificationSender* pushNotificationSender, QObject* parent);

    static constexpr int SessionEndDelayMs = 1000;

    DataSyncRequiredEventSender* dataSyncRequiredEventSender() const { return m_dataSyncRequiredEventSender; }
    RoomConnectionsCache* roomConnectionsCache() const { return m_roomConnections; }

    void handle(const EngineEvent& event);
    bool isEligibleForTextMessagePushNotification(UserSession* session, const TextMessage& textMessage);

    // Every connection of the list, whatever its protocol version, gets the same shared copy.
    static void sendToAll(const TcpConnectionList& connections, const client_server_protocol::NetworkMessage& message);

private:
    void onUserCreated(qint64 userId);
    void onUserUpdated(const User& user, const User& oldUser);
    void onUserPictureChanged(qint64 userId);
    void onTextMessageCreated(const TextMessage& textMessage);
    void enqueuePushNotifications(const TextMessage& textMessage);
    void endUserSessionsLater(const QList<QByteArray>& userSessionIds, qint64 delayMs);
    void dataSyncFor(const QList<qint64>& userIds);

    FanOutServices m_services;
    PushNotificationSender* m_pushNotificationSender;
    DataSyncRequiredEventSender* m_dataSyncRequiredEventSender;
    ServerPropertyChangedEngineEventHandler* m_serverPropertyChangedEngineEventHandler;
    RoomConnectionsCache* m_roomConnections;
};
