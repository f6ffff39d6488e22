#pragma once

// Rooms: creating a public room (its creator its moderator) or the private room of two users
// (created once; asked again after the requester archived it, it brings the requester back),
// renaming and deleting a room. Rights were decided before; these check the name and that the
// room or partner exists, and let the room sub-engine do the change. Main thread only.

#include <network_message_processor/RequestHandler.h>

#include <client_server_protocol/src/CreatePrivateRoomRequest.h>
#include <client_server_protocol/src/CreatePublicRoomRequest.h>
#include <client_server_protocol/src/DeleteRoomRequest.h>
#include <client_server_protocol/src/RenamePublicRoomRequest.h>

namespace network_message_processor_impl
{

class CreatePublicRoomRequestHandler : public RequestHandler
{
    Q_OBJECT
public:
    explicit CreatePublicRoomRequestHandler(const client_server_protocol::CreatePublicRoomRequest& request) : m_request(request) {}
    client_server_protocol::Response* handle() override;

private:
    client_server_protocol::CreatePublicRoomRequest m_request;
};

class DeleteRoomRequestHandler : public RequestHandler
{
    Q_OBJECT
public:
    explicit DeleteRoomRequestHandler(const client_server_protocol::DeleteRoomRequest& request) : m_request(request) {}
    client_server_protocol::Response* handle() override;

private:
    client_server_protocol::DeleteRoomRequest m_request;
};

class RenamePublicRoomRequestHandler : public RequestHandler
{
    Q_OBJECT
public:
    explicit RenamePublicRoomRequestHandler(const client_server_protocol::RenamePublicRoomRequest& request) : m_request(request) {}
    client_server_protocol::Response* handle() override;

private:
    client_server_protocol::RenamePublicRoomRequest m_request;
};

class CreatePrivateRoomRequestHandler : public RequestHandler
{
    Q_OBJECT
public:
    explicit CreatePrivateRoomRequestHandler(const client_server_protocol::CreatePrivateRoomRequest& request) : m_request(request) {}
    client_server_protocol::Response* handle() override;

private:
    client_server_protocol::CreatePrivateRoomRequest m_request;
};

} // namespace network_message_processor_impl
