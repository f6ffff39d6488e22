#pragma once

// Serves the control server's messages: logs its errors, answers the request for the server's
// initial information, and creates or updates the administrator account. The account's password
// digest is accepted only as 40 hex digits and stored in the salted form, made off the main
// thread. Main thread only.

#include <QObject>

class Engine;

namespace korvel_server_control_protocol
{
class CreateOrUpdateAdminAccountCommand;
class NetworkMessage;
}

namespace korvel_server_control_executor_impl
{

class KorvelServerControlExecutorImpl;

class NetworkMessageProcessor : public QObject
{
    Q_OBJECT

public:
    NetworkMessageProcessor(KorvelServerControlExecutorImpl* executor, Engine* engine);

    void onIncomingMessage(const korvel_server_control_protocol::NetworkMessage& message);

private:
    void createOrUpdateAdminAccount(const korvel_server_control_protocol::CreateOrUpdateAdminAccountCommand& command);
    void applyAdminAccount(const QString& userName, const QString& storedPasswordHash, qint64 lastModifiedUtcMillis);

    KorvelServerControlExecutorImpl* m_executor;
    Engine* m_engine;
};

} // namespace korvel_server_control_executor_impl
