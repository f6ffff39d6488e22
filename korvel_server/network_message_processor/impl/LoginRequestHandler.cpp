#include "LoginRequestHandler.h"

#include <network_message_processor/impl/LoginViaDirectoryServerRoutine.h>
#include <network_message_processor/impl/LoginViaLocalDatabaseRoutine.h>

#include <korvel_server_core/KorvelServer.h>
#include <korvel_server_core/sessions/UserSession.h>

#include <client_server_protocol/src/ConnectionMessages.h>
#include <engine/Engine.h>
#include <engine/ServerPropertyEngine.h>
#include <engine/UserEngine.h>
#include <persistent_data_entities/DirectoryServerOptions.h>
#include <persistent_data_entities/User.h>
#include <storage/CommitGate.h>
#include <tcp_connection/TcpConnection.h>

#include <QPointer>
#include <QTimer>

using client_server_protocol::LoginResponse;

namespace network_message_processor_impl
{

LoginRequestHandler::~LoginRequestHandler()
{
    releaseConnection();
}

void LoginRequestHandler::start()
{
    // At once, on the turn the request is dispatched: the connection's next message may wait.
    if (TcpConnection* connection = tcpConnection()) {
        m_heldConnection = connection;
        connection->onLoginStarted();
    }
    QTimer::singleShot(0, this, [this] { login(); });
}

void LoginRequestHandler::releaseConnection()
{
    if (TcpConnection* connection = m_heldConnection.data()) {
        m_heldConnection.clear();
        connection->onLoginFinished();
    }
}

void LoginRequestHandler::login()
{
    TcpConnection* connection = tcpConnection();
    if (connection && !connection->userSessionId().isEmpty()) {
        answerUnknownError();
        return;
    }
    Engine* engine = korvelServer()->engine();
    const User user = engine->userEngine()->findUserByUserName(m_request.userName());
    const DirectoryServerOptions options = engine->serverPropertyEngine()->directoryServerOptions();
    // The password check waits in its connection's turn and goes with it.
    const PasswordCheckQueue::Client client =
        connection ? PasswordCheckQueue::Client{connection->id(), connection->peerAddress(), connection}
                   : PasswordCheckQueue::Client{webClientKey(), webClientAddress(), webClientConnection()};
    if (options.isDirectoryServerEnabled() && (user.isNull() || user.properties().isUserFromDirectoryServer())) {
        auto* routine = new LoginViaDirectoryServerRoutine(m_request, korvelServer(), client);
        connect(routine, &LoginViaDirectoryServerRoutine::done, this, &LoginRequestHandler::onRoutineDone);
        routine->start();
        return;
    }
    auto* routine = new LoginViaLocalDatabaseRoutine(
        m_request, korvelServer(), client, connection ? PasswordCheckQueue::Way::Binary : PasswordCheckQueue::Way::Json);
    connect(routine, &LoginViaLocalDatabaseRoutine::done, this, &LoginRequestHandler::onRoutineDone);
    routine->startAndDeleteLater();
}

void LoginRequestHandler::onRoutineDone(const LoginResponse& loginResponse, UserSession* userSessionOrNullptr)
{
    TcpConnection* connection = tcpConnection();
    // Requests of the web layer come on no connection: their sessions are not bound here.
    const bool isOnConnection = !connectionId().isEmpty();
    if (userSessionOrNullptr && isOnConnection && (!connection || !connection->userSessionId().isEmpty())) {
        // Gone, or bound meanwhile: a desktop or web session would be left without connection
        // and, for desktop clients, without a lifetime.
        if (!userSessionOrNullptr->clientType().isMobile())
            userSessionOrNullptr->deleteLater();
        answerUnknownError();
        return;
    }
    if (userSessionOrNullptr)
        forgetSessionIfNotStored(userSessionOrNullptr, connection);
    finalize(new LoginResponse(loginResponse));
    if (connection && userSessionOrNullptr) {
        connection->setUserSessionId(userSessionOrNullptr->userSessionId(), userSessionOrNullptr->userId());
        const QByteArray& udpCryptKey = userSessionOrNullptr->udpCryptKey();
        if (!udpCryptKey.isEmpty())
            connection->sendToClient(client_server_protocol::UdpCryptKeyChangedEvent(udpCryptKey));
    }
    // Last: messages held behind this login see its outcome and are answered after it.
    releaseConnection();
}

void LoginRequestHandler::forgetSessionIfNotStored(UserSession* session, TcpConnection* connection)
{
    // The client is told the login failed: neither the session nor its binding may stay, so a
    // retry on the same connection logs in as the first try would have.
    CommitGate::whenRolledBack(korvelServer()->commitGate(), session,
                               [session, connection = QPointer<TcpConnection>(connection)] {
                                   if (connection && connection->userSessionId() == session->userSessionId())
                                       connection->clearUserSessionId();
                                   session->deleteLater();
                               });
}

void LoginRequestHandler::answerUnknownError()
{
    finalize(new LoginResponse(m_request.requestId(), LoginResponseStatus::UnknownError, QByteArray(), -1,
                               korvelServer()->config().isCloud()));
    releaseConnection();
}

} // namespace network_message_processor_impl

#include "moc_LoginRequestHandler.cpp"
