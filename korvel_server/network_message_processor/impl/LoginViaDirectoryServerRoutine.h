#pragma once

// Logs a directory user in. Until the directory login exists it reports at once that the
// directory cannot be reached (DirectoryServerUnavailableError), exactly once, and deletes itself
// later. Main thread only.

#include <client_server_protocol/src/LoginRequest.h>
#include <client_server_protocol/src/LoginResponse.h>

#include <QObject>

class KorvelServer;
class UserSession;

namespace network_message_processor_impl
{

class LoginViaDirectoryServerRoutine : public QObject
{
    Q_OBJECT

public:
    LoginViaDirectoryServerRoutine(const client_server_protocol::LoginRequest& request, KorvelServer* korvelServer);

    // The caller connects `done` first.
    void start();

Q_SIGNALS:
    void done(const client_server_protocol::LoginResponse& loginResponse, UserSession* userSessionOrNullptr);

private:
    client_server_protocol::LoginRequest m_request;
    KorvelServer* m_korvelServer;
};

} // namespace network_message_processor_impl
