#pragma once

// User accounts: creating one and changing its status, administrator role, profile, password
// and name. Rights and status transitions were decided before; these validate the new values and
// write the account through the user sub-engine. Passwords are stored as PasswordHash makes them
// and checked with PasswordHash::verify; both are slow by design, so the two handlers that hash
// do it on the global thread pool and answer on a later turn, re-reading the account first. Main
// thread only, apart from the hashing.

#include <network_message_processor/RequestHandler.h>

#include <client_server_protocol/src/CreateUserRequest.h>
#include <client_server_protocol/src/SetUserAdminRoleRequest.h>
#include <client_server_protocol/src/SetUserNameRequest.h>
#include <client_server_protocol/src/SetUserPasswordRequest.h>
#include <client_server_protocol/src/SetUserProfileFieldsRequest.h>
#include <client_server_protocol/src/SetUserStatusRequest.h>

namespace network_message_processor_impl
{

class CreateUserRequestHandler : public RequestHandler
{
    Q_OBJECT
public:
    explicit CreateUserRequestHandler(const client_server_protocol::CreateUserRequest& request) : m_request(request) {}
    void start() override;

private:
    client_server_protocol::CreateUserRequest m_request;
};

class SetUserNameRequestHandler : public RequestHandler
{
    Q_OBJECT
public:
    explicit SetUserNameRequestHandler(const client_server_protocol::SetUserNameRequest& request) : m_request(request) {}
    client_server_protocol::Response* handle() override;

private:
    client_server_protocol::SetUserNameRequest m_request;
};

class SetUserPasswordRequestHandler : public RequestHandler
{
    Q_OBJECT
public:
    explicit SetUserPasswordRequestHandler(const client_server_protocol::SetUserPasswordRequest& request) : m_request(request) {}
    void start() override;

private:
    client_server_protocol::SetUserPasswordRequest m_request;
};

class SetUserProfileFieldsRequestHandler : public RequestHandler
{
    Q_OBJECT
public:
    explicit SetUserProfileFieldsRequestHandler(const client_server_protocol::SetUserProfileFieldsRequest& request) : m_request(request) {}
    client_server_protocol::Response* handle() override;

private:
    client_server_protocol::SetUserProfileFieldsRequest m_request;
};

class SetUserAdminRoleRequestHandler : public RequestHandler
{
    Q_OBJECT
public:
    explicit SetUserAdminRoleRequestHandler(const client_server_protocol::SetUserAdminRoleRequest& request) : m_request(request) {}
    client_server_protocol::Response* handle() override;

private:
    client_server_protocol::SetUserAdminRoleRequest m_request;
};

class SetUserStatusRequestHandler : public RequestHandler
{
    Q_OBJECT
public:
    explicit SetUserStatusRequestHandler(const client_server_protocol::SetUserStatusRequest& request) : m_request(request) {}
    client_server_protocol::Response* handle() override;

private:
    client_server_protocol::SetUserStatusRequest m_request;
};

} // namespace network_message_processor_impl
