#include "LoginViaDirectoryServerRoutine.h"

#include <korvel_server_core/KorvelServer.h>

using client_server_protocol::LoginResponse;

namespace network_message_processor_impl
{

LoginViaDirectoryServerRoutine::LoginViaDirectoryServerRoutine(const client_server_protocol::LoginRequest& request,
                                                               KorvelServer* korvelServer)
    : QObject(nullptr), m_request(request), m_korvelServer(korvelServer)
{
}

void LoginViaDirectoryServerRoutine::start()
{
    deleteLater();
    Q_EMIT done(LoginResponse(m_request.requestId(), LoginResponseStatus::DirectoryServerUnavailableError, QByteArray(),
                              -1, m_korvelServer->config().isCloud()),
                nullptr);
}

} // namespace network_message_processor_impl
