#pragma once

// Answers a login: on the next turn of the event loop it picks the routine (the directory one when
// the directory is enabled and the user is unknown locally or comes from the directory, else the
// local one), and when the routine reports it answers, binds its connection to the session and
// hands the client the session's UDP key, all in one turn, so the binding precedes the session's
// first key rotation. A connection that already has a session is refused (UnknownError) without
// running a routine; a fresh desktop or web session that could not be bound to its connection is
// deleted. Until it answers, the login counts among its connection's logins under way, which
// hold the connection's further messages when there are too many. Main thread only.

#include <network_message_processor/impl/RequestHandlerOf.h>

#include <client_server_protocol/src/ConnectionMessages.h>
#include <tcp_connection/TcpConnection.h>

#include <QPointer>

namespace network_message_processor_impl
{

class LoginRequestHandler : public RequestHandlerOf<client_server_protocol::LoginRequest>
{
    Q_OBJECT

public:
    using RequestHandlerOf::RequestHandlerOf;
    ~LoginRequestHandler() override;

    void start() override;

private:
    void login();
    void onRoutineDone(const client_server_protocol::LoginResponse& loginResponse, UserSession* userSessionOrNullptr);
    void answerUnknownError();
    // The session and its binding go again when the turn that answers the login is not stored.
    void forgetSessionIfNotStored(UserSession* session, TcpConnection* connection);
    // Ends this login's hold on its connection's further messages.
    void releaseConnection();

    QPointer<TcpConnection> m_heldConnection;
};

} // namespace network_message_processor_impl
