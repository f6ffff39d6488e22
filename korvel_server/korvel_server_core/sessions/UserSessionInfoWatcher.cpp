#include "UserSessionInfoWatcher.h"

#include <korvel_server_core/KorvelServer.h>
#include <korvel_server_core/fan_out/TcpConnectionFinder.h>
#include <korvel_server_core/sessions/UserSession.h>
#include <korvel_server_core/sessions/UserSessionPool.h>

#include <client_server_protocol/src/CatalogueTwoMessages.h>
#include <tcp_connection/TcpConnectionPool.h>

#include <QTimer>

using namespace client_server_protocol;

UserSessionInfoWatcher::UserSessionInfoWatcher(KorvelServer* server) : QObject(server), m_server(server)
{
    UserSessionPool* pool = m_server->userSessionPool();
    connect(pool, &UserSessionPool::userSessionCreated, this, [this](UserSession* session) {
        const QByteArray id = session->userSessionId();
        QTimer::singleShot(0, this, [this, id] { sendUserSessionCreatedEvent(id); });
    });
    connect(m_server->tcpConnectionPool(), &TcpConnectionPool::userSessionIdSet, this, [this](TcpConnection* connection) {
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
            TcpConnectionFinder(m_server).byUserId(userId).sendToClients(UserSessionDeletedEvent(hash));
        });
    });
}

void UserSessionInfoWatcher::sendUserSessionCreatedEvent(const QByteArray& userSessionId)
{
    UserSession* session = m_server->userSessionPool()->findUserSession(userSessionId);
    if (!session)
        return;
    TcpConnectionFinder(m_server).byUserId(session->userId()).sendToClients(UserSessionCreatedEvent(session->toUserSessionInfo()));
}

void UserSessionInfoWatcher::sendUserSessionInfoUpdatedEvent(const QByteArray& userSessionId)
{
    UserSession* session = m_server->userSessionPool()->findUserSession(userSessionId);
    if (!session)
        return;
    TcpConnectionFinder(m_server).byUserId(session->userId()).sendToClients(UserSessionInfoUpdatedEvent(session->toUserSessionInfo()));
}
