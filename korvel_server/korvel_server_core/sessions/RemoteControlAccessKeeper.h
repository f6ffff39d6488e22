#pragma once

// The remote-control grants of one session, the allower's: per room, the users whose remote
// input this session accepts while it shares its screen there. Every change is told to the users
// concerned with a RemoteControlEnabledEvent (an empty set withdraws); a granted user's newly
// created session hears the current grants one event-loop turn later, once it may be bound.
//
// What holds: a room has an entry only while its set is not empty; grants go when the allower
// withdraws them, when the screen sharing in the room finishes, and when the allower's session
// is about to be destroyed. Only a keeper that holds grants listens to the session pool, so a
// login does not reach every other session's keeper. Owned by its session (no QObject parent), deleted first in the
// session's destructor. Main thread only.

#include <persistent_data_entities/FlatSet.h>

#include <QByteArray>
#include <QMap>
#include <QObject>

class UserSession;
class UserSessionPool;

class RemoteControlAccessKeeper : public QObject
{
    Q_OBJECT

public:
    // `userSessionId` is the owning session's id, which outlives the keeper.
    RemoteControlAccessKeeper(UserSessionPool* pool, const QByteArray& userSessionId);

    void setRemoteControlEnabled(qint64 roomId, const FlatSet<qint64>& enabledUserIds);
    void onScreenSharingFinished(qint64 roomId);
    bool isAccessGranted(qint64 userId, qint64 roomId) const;

private Q_SLOTS:
    void onUserSessionCreated(UserSession* session);
    void onUserSessionIsAboutToBeDestroyed(UserSession* session);
    void announceGrantsTo(const QByteArray& userSessionId);

private:
    // The allower as the pool knows it now, -1 when it is gone.
    qint64 allowerUserId() const;
    void sendEvent(qint64 roomId, const FlatSet<qint64>& enabledUserIds, const FlatSet<qint64>& recipients) const;
    // Listens to the pool exactly while there are grants; after every change of m_grants.
    void updatePoolListening();
    // Every grant of the room goes, and its holders are told.
    void revokeRoom(qint64 roomId);

    UserSessionPool* m_pool;
    const QByteArray& m_userSessionId;
    QMap<qint64, FlatSet<qint64>> m_grants;
    QMetaObject::Connection m_sessionCreated;
    QMetaObject::Connection m_sessionIsAboutToBeDestroyed;
};
