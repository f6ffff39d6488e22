#pragma once

// The read-only questions with which a client fills and refreshes its picture of rooms and
// users: rooms by id with their memberships (only the requester's own rooms), users by id
// (never a password hash; other users' personal details only with that right), one user's
// picture as a conditional fetch, the picture checksums, thumbnails of many users, and the
// intercom summaries of the users the requester shares rooms with. None changes anything or
// fails on data. Main thread only.

#include <network_message_processor/RequestHandler.h>

#include <client_server_protocol/src/RoomsByRoomIdsRequest.h>
#include <client_server_protocol/src/UserIntercomSummariesRequest.h>
#include <client_server_protocol/src/UserPictureRequest.h>
#include <client_server_protocol/src/UserPicturesChecksumRequest.h>
#include <client_server_protocol/src/UserThumbnailsRequest.h>
#include <client_server_protocol/src/UsersByUserIdsRequest.h>

namespace network_message_processor_impl
{

class RoomsByRoomIdsRequestHandler : public RequestHandler
{
    Q_OBJECT
public:
    explicit RoomsByRoomIdsRequestHandler(const client_server_protocol::RoomsByRoomIdsRequest& request)
        : m_request(request)
    {
    }
    client_server_protocol::Response* handle() override;

private:
    client_server_protocol::RoomsByRoomIdsRequest m_request;
};

class UsersByUserIdsRequestHandler : public RequestHandler
{
    Q_OBJECT
public:
    explicit UsersByUserIdsRequestHandler(const client_server_protocol::UsersByUserIdsRequest& request)
        : m_request(request)
    {
    }
    client_server_protocol::Response* handle() override;

private:
    client_server_protocol::UsersByUserIdsRequest m_request;
};

class UserPictureRequestHandler : public RequestHandler
{
    Q_OBJECT
public:
    explicit UserPictureRequestHandler(const client_server_protocol::UserPictureRequest& request) : m_request(request) {}
    client_server_protocol::Response* handle() override;

private:
    client_server_protocol::UserPictureRequest m_request;
};

class UserPicturesChecksumRequestHandler : public RequestHandler
{
    Q_OBJECT
public:
    explicit UserPicturesChecksumRequestHandler(const client_server_protocol::UserPicturesChecksumRequest& request)
        : m_request(request)
    {
    }
    client_server_protocol::Response* handle() override;

private:
    client_server_protocol::UserPicturesChecksumRequest m_request;
};

class UserThumbnailsRequestHandler : public RequestHandler
{
    Q_OBJECT
public:
    explicit UserThumbnailsRequestHandler(const client_server_protocol::UserThumbnailsRequest& request)
        : m_request(request)
    {
    }
    client_server_protocol::Response* handle() override;

private:
    client_server_protocol::UserThumbnailsRequest m_request;
};

class UserIntercomSummariesRequestHandler : public RequestHandler
{
    Q_OBJECT
public:
    explicit UserIntercomSummariesRequestHandler(const client_server_protocol::UserIntercomSummariesRequest& request)
        : m_request(request)
    {
    }
    client_server_protocol::Response* handle() override;

private:
    client_server_protocol::UserIntercomSummariesRequest m_request;
};

} // namespace network_message_processor_impl
