#include "UserSessionInfoWatcher.h"

#include <korvel_server_core/fan_out/TcpConnectionFinder.h>
#include <korvel_server_core/sessions/UserSession.h>
#include <korvel_server_core/sessions/UserSessionPool.h>

#include <client_server_protocol/src/CatalogueTwoMessages.h>
#include <tcp_connection/TcpConnectionPool.h>

#include <QTimer>

using namespace client_server_protocol;

UserSessionInfoWatcher::UserSessionInfoWatcher(const FanOutServices& services, QObject* parent)
    : QObject(parent), m_services(services)
{
    UserSessionPool* pool = m_services.sessions;
    connect(pool, &UserSessionPool::userSessionCreated, this, [this](UserSession* session) {
        const QByteArray id = session->userSessionId();
        QTimer::singleShot(0, this, [this, id] { sendUserSessionCreatedEvent(id); });
    });
    connect(m_services.connections, &TcpConnectionPool::userSessionIdSet, this, [this](TcpConnection* connection) {
        const QByteArray id = connection->userSessionId();
        QTimer::singleShot(0, this, [this, id] { sendUserSessionInfoUpdatedEvent(id); });
    });
    connect(pool, &UserSessionPool::lastConnectionForUserSessionIsAboutToBeDestroyed, this, [this](UserSession* session) {
        const QByteArray id = session->userSessionId();
        QTimer::singleShot(0, this, [this, id] { sendUserSessionInfoUpdatedEvent(id); });
    });
    connect(pool, &UserSessionPool::userSessionIsAboutToBeDestroyed, this, [this](UserSession* session) {
        const qint64 userId = session->userId();
        const QByteArray hash = session->userSessionIdHash();
        QTimer::singleShot(0, this, [this, userId, hash] {
            TcpConnectionFinder(m_services).byUserId(userId).sendToClients(UserSessionDeletedEvent(hash));
        });
    });
}

void UserSessionInfoWatcher::sendUserSessionCreatedEvent(const QByteArray& userSessionId)
{
    UserSession* session = m_services.sessions->findUserSession(userSessionId);
    if (!session)
        return;
    TcpConnectionFinder(m_services).byUserId(session->userId()).sendToClients(UserSessionCreatedEvent(session->toUserSessionInfo()));
}

void UserSessionInfoWatcher::sendUserSessionInfoUpdatedEvent(const QByteArray& userSessionId)
{
    UserSession* session = m_services.sessions->findUserSession(userSessionId);
    if (!session)
        return;
    TcpConnectionFinder(m_services).byUserId(session->userId()).sendToClients(UserSessionInfoUpdatedEvent(session->toUserSessionInfo()));
}

#include "moc_UserSessionInfoWatcher.cpp"
