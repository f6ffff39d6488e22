#pragma once

// Memberships: the three flags a member sets for himself (archived, pinned, notifications
// muted), the moderator flag set for another member, and adding and removing members of public
// rooms. Rights were decided before; these check only that the membership they change exists. A
// flag set to the value it has is still written (and announced). Main thread only.

#include <network_message_processor/RequestHandler.h>

#include <client_server_protocol/src/AddUserToPublicRoomRequest.h>
#include <client_server_protocol/src/RemoveUserFromPublicRoomRequest.h>
#include <client_server_protocol/src/SetPublicRoomModeratorRequest.h>
#include <client_server_protocol/src/SetRoomArchivedRequest.h>
#include <client_server_protocol/src/SetRoomNotificationsMutedRequest.h>
#include <client_server_protocol/src/SetRoomPinnedRequest.h>

namespace network_message_processor_impl
{

class SetRoomArchivedRequestHandler : public RequestHandler
{
    Q_OBJECT
public:
    explicit SetRoomArchivedRequestHandler(const client_server_protocol::SetRoomArchivedRequest& request) : m_request(request) {}
    client_server_protocol::Response* handle() override;

private:
    client_server_protocol::SetRoomArchivedRequest m_request;
};

class SetPublicRoomModeratorRequestHandler : public RequestHandler
{
    Q_OBJECT
public:
    explicit SetPublicRoomModeratorRequestHandler(const client_server_protocol::SetPublicRoomModeratorRequest& request) : m_request(request) {}
    client_server_protocol::Response* handle() override;

private:
    client_server_protocol::SetPublicRoomModeratorRequest m_request;
};

class SetRoomPinnedRequestHandler : public RequestHandler
{
    Q_OBJECT
public:
    explicit SetRoomPinnedRequestHandler(const client_server_protocol::SetRoomPinnedRequest& request) : m_request(request) {}
    client_server_protocol::Response* handle() override;

private:
    client_server_protocol::SetRoomPinnedRequest m_request;
};

class AddUserToPublicRoomRequestHandler : public RequestHandler
{
    Q_OBJECT
public:
    explicit AddUserToPublicRoomRequestHandler(const client_server_protocol::AddUserToPublicRoomRequest& request) : m_request(request) {}
    client_server_protocol::Response* handle() override;

private:
    client_server_protocol::AddUserToPublicRoomRequest m_request;
};

class RemoveUserFromPublicRoomRequestHandler : public RequestHandler
{
    Q_OBJECT
public:
    explicit RemoveUserFromPublicRoomRequestHandler(const client_server_protocol::RemoveUserFromPublicRoomRequest& request) : m_request(request) {}
    client_server_protocol::Response* handle() override;

private:
    client_server_protocol::RemoveUserFromPublicRoomRequest m_request;
};

class SetRoomNotificationsMutedRequestHandler : public RequestHandler
{
    Q_OBJECT
public:
    explicit SetRoomNotificationsMutedRequestHandler(const client_server_protocol::SetRoomNotificationsMutedRequest& request) : m_request(request) {}
    client_server_protocol::Response* handle() override;

private:
    client_server_protocol::SetRoomNotificationsMutedRequest m_request;
};

} // namespace network_message_processor_impl
