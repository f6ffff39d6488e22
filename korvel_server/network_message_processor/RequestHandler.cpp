/*
 * Carries one request from start to self-deletion: run() wraps start(), which by default hands the
 * result of handle() to finalize(), and finalize() emits the response and schedules the object's
 * removal. The flag m_isFinalized is shared between finalize() and answerFault(), so a late
 * StorageException does not produce a second answer. init() has to come first, because the session
 * and connection lookups return null until a server and an id are set.
 */
#include "RequestHandler.h"

#include <korvel_server_core/KorvelServer.h>
#include <korvel_server_core/sessions/UserSessionPool.h>

#include <client_server_protocol/src/ConnectionMessages.h>
#include <client_server_protocol/src/Response.h>
#include <storage/CommitGate.h>
#include <storage/StorageException.h>
#include <tcp_connection/TcpConnection.h>
#include <tcp_connection/TcpConnectionPool.h>

#include <QMetaType>

using client_server_protocol::ResponseError;
using client_server_protocol::ResponseErrorCode;

RequestHandler::RequestHandler() : QObject(nullptr)
{
    // The static makes the registration run once, on the first construction; a queued call can
    // carry only argument types known to Qt's meta-object system.
    static const int registered = qRegisterMetaType<client_server_protocol::Response*>("Response*");
    Q_UNUSED(registered);
}

RequestHandler::~RequestHandler() = default;

void RequestHandler::init(qint64 userId, KorvelServer* korvelServer, const QByteArray& connectionId,
                          const QByteArray& userSessionId)
{
    m_userId = userId;
    m_korvelServer = korvelServer;
    m_connectionId = connectionId;
    m_userSessionId = userSessionId;
}

void RequestHandler::setWebClient(const QByteArray& key, const QHostAddress& address, QObject* connection)
{
    m_webClientKey = key;
    m_webClientAddress = address;
    m_webClientConnection = connection;
}

void RequestHandler::start()
{
    finalize(handle());
}

void RequestHandler::run()
{
    try {
        start();
    } catch (const StorageException&) {
        // finalize() in here only schedules the deletion, so the handler is still alive when the
        // exception travels on.
        answerFault();
        throw;
    }
}

void RequestHandler::answerFault()
{
    if (m_isFinalized)
        return;
    const ResponseError error(ResponseErrorCode::ServerError, CommitGate::failedEventText());
    client_server_protocol::Response* response = errorResponse(error);
    if (!response) {
        if (TcpConnection* connection = tcpConnection())
            connection->sendToClient(client_server_protocol::ServerErrorEvent(error.errorText()));
    }
    finalize(response);
}

client_server_protocol::Response* RequestHandler::errorResponse(const ResponseError&) const
{
    return nullptr;
}

client_server_protocol::Response* RequestHandler::handle()
{
    return nullptr;
}

UserSession* RequestHandler::userSession() const
{
    if (m_userSessionId.isEmpty() || !m_korvelServer)
        return nullptr;
    return m_korvelServer->userSessionPool()->findUserSession(m_userSessionId);
}

TcpConnection* RequestHandler::tcpConnection() const
{
    if (m_connectionId.isEmpty() || !m_korvelServer)
        return nullptr;
    return m_korvelServer->tcpConnectionPool()->findConnection(m_connectionId);
}

void RequestHandler::finalize(client_server_protocol::Response* response)
{
    // Set before the emit, so an exception thrown by a directly connected receiver finds the
    // request already answered.
    m_isFinalized = true;
    if (response)
        Q_EMIT responseCreated(response);
    deleteLater();
}

#include "moc_RequestHandler.cpp"
