#include "UserSessionPreserver.h"

#include <korvel_server_core/sessions/UserSession.h>
#include <korvel_server_core/sessions/UserSessionExpirer.h>
#include <korvel_server_core/sessions/UserSessionPool.h>

#include <engine/Engine.h>
#include <engine/UserSessionSnapshotEngine.h>
#include <qtaux_core/prime/GreenTimer.h>

#include <QDateTime>
#include <QTimer>
#include <QtDebug>

UserSessionPreserver::UserSessionPreserver(UserSessionPool* sessions, Engine* engine, const KorvelServerConfig& config,
                                           QObject* parent)
    : QObject(parent), m_sessions(sessions), m_engine(engine), m_config(config), m_saveTimer(new GreenTimer(this))
{
    connect(m_sessions, &UserSessionPool::userSessionCreated, this, &UserSessionPreserver::saveUserSessionSnapshot);
    connect(m_sessions, &UserSessionPool::userSessionClientDeviceTokenChanged, this, &UserSessionPreserver::saveUserSessionSnapshot);
    connect(m_sessions, &UserSessionPool::userSessionVoIpDeviceTokenChanged, this, &UserSessionPreserver::saveUserSessionSnapshot);
    connect(m_sessions, &UserSessionPool::userSessionPushNotificationEncryptionKeyChanged, this,
            &UserSessionPreserver::saveUserSessionSnapshot);
    connect(m_sessions, &UserSessionPool::userSessionIsAboutToBeDestroyed, this, &UserSessionPreserver::deleteUserSessionSnapshot);

    m_saveTimer->setSingleShot(false);
    m_saveTimer->setInterval(SaveAllIntervalMs);
    connect(m_saveTimer, &GreenTimer::timeout, this, &UserSessionPreserver::saveAllUserSessionSnapshots);
    m_saveTimer->start();

    QTimer::singleShot(0, this, &UserSessionPreserver::restoreUserSessionsFromSnapshots);
}

bool UserSessionPreserver::isPreservable(const UserSession* session)
{
    const ClientType type = session->clientType();
    return type == ClientType::Web || (type.isMobile() && !session->clientDeviceToken().isEmpty());
}

UserSessionSnapshot UserSessionPreserver::makeUserSessionSnapshot(const UserSession* session)
{
    return UserSessionSnapshot(
        session->userSessionId(), session->userId(),
        UserSessionSnapshotProperties(session->clientType(), session->clientDeviceToken(), session->voIpDeviceToken(),
                                      session->pushNotificationEncryptionKey(),
                                      session->isClientSignedByProductionCertificate()),
        session->expirer()->lastAccessedByClientUtcMillis());
}

void UserSessionPreserver::saveUserSessionSnapshot(UserSession* session)
{
    if (isPreservable(session))
        m_engine->userSessionSnapshotEngine()->saveUserSessionSnapshot(makeUserSessionSnapshot(session));
}

void UserSessionPreserver::saveAllUserSessionSnapshots()
{
    QList<UserSessionSnapshot> snapshots;
    for (UserSession* session : m_sessions->allUserSessions()) {
        if (isPreservable(session))
            snapshots.append(makeUserSessionSnapshot(session));
    }
    m_engine->userSessionSnapshotEngine()->replaceAllUserSessionSnapshots(snapshots);
}

void UserSessionPreserver::deleteUserSessionSnapshot(UserSession* session)
{
    // Whether a session is preservable is fixed at its creation: one that is not has no snapshot,
    // and its end (every desktop logout) costs no storage write.
    if (!isPreservable(session))
        return;
    m_engine->userSessionSnapshotEngine()->deleteUserSessionSnapshot(session->userSessionId());
}

void UserSessionPreserver::restoreUserSessionsFromSnapshots()
{
    int count = 0;
    for (const UserSessionSnapshot& snapshot : m_engine->userSessionSnapshotEngine()->takeAllUserSessionSnapshots()) {
        if (isUserSessionSnapshotExpired(snapshot))
            continue;
        // A session made before this first turn is live already: keep it, and its snapshot.
        if (UserSession* live = m_sessions->findUserSession(snapshot.userSessionId())) {
            saveUserSessionSnapshot(live);
            continue;
        }
        const UserSessionSnapshotProperties& properties = snapshot.properties();
        m_sessions->createUserSession(
            snapshot.userId(), snapshot.userSessionId(), properties.clientType(), properties.clientDeviceToken(),
            properties.voIPDeviceToken(), properties.pushNotificationEncryptionKey(),
            properties.isClientSignedByProductionCertificate());
        ++count;
    }
    if (count > 0)
        qDebug() << count << "UserSession-s restored from UserSessionSnapshot-s.";
}

bool UserSessionPreserver::isUserSessionSnapshotExpired(const UserSessionSnapshot& snapshot) const
{
    const qint64 lifetime = UserSessionExpirer::timeoutMillis(snapshot.properties().clientType(), m_config);
    if (lifetime == -1) {
        qCritical() << "Timeout is not defined, consider the UserSessionSnapshot expired";
        return true;
    }
    return snapshot.lastAccessedByClientUtcMillis() + lifetime < QDateTime::currentMSecsSinceEpoch();
}

#include "moc_UserSessionPreserver.cpp"
