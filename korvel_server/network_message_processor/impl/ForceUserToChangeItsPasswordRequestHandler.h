#pragma once

// Gives a user a new temporary password (16 random bytes as 32 upper-case hex digits), handed out
// once in the answer, and marks the account as forced to change it. Only the stored form is kept;
// it is made on the global thread pool, and the account is re-read when it is ready. Refused for
// every account while the directory server is enabled. Main thread, apart from the hashing task.

#include <network_message_processor/impl/RequestHandlerOf.h>

#include <client_server_protocol/src/UserRoomMessages.h>

#include <QPointer>

namespace network_message_processor_impl
{

class ForceUserToChangeItsPasswordRequestHandler : public RequestHandlerOf<client_server_protocol::ForceUserToChangeItsPasswordRequest>
{
    Q_OBJECT

public:
    using RequestHandlerOf::RequestHandlerOf;

    void start() override;

private:
    // The answer when the account cannot be changed, or null.
    client_server_protocol::Response* refusal();
    void store(const QString& temporaryPassword, const QString& passwordHash);

    QPointer<KorvelServer> m_server;
};

} // namespace network_message_processor_impl
