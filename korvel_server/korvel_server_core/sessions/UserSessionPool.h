#pragma once

// Owns every user session of the running server (as QObject children), finds them by id, id
// hash, user and room, and turns the changes of single sessions into pool-wide signals, so the
// services that care about sessions connect once. It also decides when a session has lost its
// last binary connection.
//
// What holds: a live session is in all three indexes from its registration until the first thing
// its destructor does; userSessionIsAboutToBeDestroyed is emitted while it is still found there.
// Deleting the pool emits no pool signal (saved snapshots stay for the next start). All
// connections are direct: listeners have run when the emitting call returns. Sessions tell the
// pool of their changes by direct calls, not connections. The pool also keeps the schedule of
// the sessions' UDP key rotations on one timer: a timer per session would cost its memory for
// every idle session. A rotation falls due at the tick its own GreenTimer would have fired on
// (its deadline is start + interval - 25 ms), and among equal deadlines the one scheduled last
// goes first, as in GreenTimerContext. Main thread only.

#include <korvel_server_core/sessions/UserSessionServices.h>

#include <persistent_data_entities/ClientType.h>

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMultiHash>
#include <QObject>
#include <QSet>
#include <QString>

#include <limits>
#include <map>

class GreenTimer;
class TcpConnection;
class UserSession;

class UserSessionPool : public QObject
{
    Q_OBJECT

public:
    UserSessionPool(const UserSessionServices& services, QObject* parent);
    ~UserSessionPool() override;

    // Builds, registers and announces a session; the pool owns it.
    UserSession* createUserSession(qint64 userId, const QByteArray& userSessionId, ClientType clientType,
                                   const QString& clientDeviceToken, const QString& voIpDeviceToken,
                                   const QByteArray& pushNotificationEncryptionKey,
                                   bool isClientSignedByProductionCertificate);

    UserSession* findUserSession(const QByteArray& userSessionId) const;
    UserSession* findUserSessionByUserSessionIdHash(const QByteArray& userSessionIdHash) const;
    QList<UserSession*> allUserSessions() const;
    const UserSessionServices& services() const { return m_services; }
    int userSessionCount() const { return int(m_userSessionsById.size()); }
    // Most recently created first.
    QList<UserSession*> userSessionsByUserId(qint64 userId) const;
    // Each id's sessions in the order of the ids; an id given twice contributes twice.
    QList<UserSession*> userSessionsByUserIds(const QList<qint64>& userIds) const;
    // The sessions of the rooms' members, each once, in first-seen order.
    QList<UserSession*> userSessionsByRoomIds(const QList<qint64>& roomIds) const;
    // Whether any live session has a client device token (only those can get push notifications).
    bool hasClientDeviceTokens() const { return !m_withClientDeviceToken.isEmpty(); }

Q_SIGNALS:
    void userSessionCreated(UserSession* session);
    void userSessionIsAboutToBeDestroyed(UserSession* session);
    void userSessionIdleStateChanged(UserSession* session);
    void userSessionUserIntercomSummaryChanged(UserSession* session);
    void userSessionClientSettingsChanged(UserSession* session);
    void userSessionUdpCryptKeyChanged(UserSession* session);
    void userSessionClientDeviceTokenChanged(UserSession* session);
    void userSessionVoIpDeviceTokenChanged(UserSession* session);
    void userSessionPushNotificationEncryptionKeyChanged(UserSession* session);
    // Before the session itself reacts to losing its last connection.
    void lastConnectionForUserSessionIsAboutToBeDestroyed(UserSession* session);

private Q_SLOTS:
    void onConnectionIsAboutToBeDestroyed(TcpConnection* connection);

private:
    // What a session tells its pool about itself.
    friend class UserSession;
    void onUserSessionIsAboutToBeDestroyed(UserSession* session);
    void onUserSessionChanged(UserSession* session, void (UserSessionPool::*poolSignal)(UserSession*));
    // Replaces the session's scheduled rotation, if any.
    void scheduleUdpCryptKeyRotation(UserSession* session, qint64 intervalMs);
    void unscheduleUdpCryptKeyRotation(UserSession* session);
    void rotateDueUdpCryptKeys();
    void armUdpCryptKeyRotationTimer();

    void registerUserSession(UserSession* session);

    UserSessionServices m_services;
    QHash<QByteArray, UserSession*> m_userSessionsById;
    QHash<QByteArray, UserSession*> m_userSessionsByIdHash;
    QMultiHash<qint64, UserSession*> m_userSessionsByUserId;
    QSet<const UserSession*> m_withClientDeviceToken;
    std::multimap<qint64, UserSession*> m_udpCryptKeyRotations; // by deadline
    GreenTimer* m_udpCryptKeyRotationTimer;
    // While due rotations run: no deadline scheduled then comes before it, so a rotation is done
    // at most once a tick, as a re-armed timer waits for the next tick.
    qint64 m_udpCryptKeyRotationTickMillis = std::numeric_limits<qint64>::min();
};
