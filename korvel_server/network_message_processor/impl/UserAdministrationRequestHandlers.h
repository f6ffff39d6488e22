#pragma once

// User accounts: creating one and changing its status, administrator role, profile, password
// and name. Rights and status transitions were decided before; these validate the new values and
// write the account through the user sub-engine. Passwords are stored as PasswordHash makes them
// and checked with PasswordHash::verify; both are slow by design, so the two handlers that hash
// do it on the global thread pool and answer on a later turn, re-reading the account first. Main
// thread only, apart from the hashing.

#include <network_message_processor/impl/RequestHandlerOf.h>

#include <client_server_protocol/src/UserRoomMessages.h>

namespace network_message_processor_impl
{

class CreateUserRequestHandler : public RequestHandlerOf<client_server_protocol::CreateUserRequest>
{
    Q_OBJECT
public:
    using RequestHandlerOf::RequestHandlerOf;
    void start() override;
};

class SetUserPasswordRequestHandler : public RequestHandlerOf<client_server_protocol::SetUserPasswordRequest>
{
    Q_OBJECT
public:
    using RequestHandlerOf::RequestHandlerOf;
    void start() override;
};

} // namespace network_message_processor_impl
