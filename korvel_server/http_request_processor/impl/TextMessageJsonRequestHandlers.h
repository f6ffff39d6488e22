#pragma once

// The text message routes: GET the top-level messages of a room, GET the comments of a message,
// POST a message, POST a comment, POST a read mark. Main thread only.

#include "JsonRequestHandler.h"

#include <client_server_protocol/src/SyncMessages.h>

namespace http_request_processor_impl
{

class GetTextMessagesJsonRequestHandler : public JsonRequestHandler
{
    Q_OBJECT

protected:
    client_server_protocol::Request* createRequest() override;
    JsonResponse reply(const client_server_protocol::TextMessagesInRoomResponse& messages);
};

class GetCommentsJsonRequestHandler : public JsonRequestHandler
{
    Q_OBJECT

protected:
    client_server_protocol::Request* createRequest() override;
    JsonResponse reply(const client_server_protocol::TextMessagesInRoomResponse& messages);
};

class PostTextMessageJsonRequestHandler : public JsonRequestHandler
{
    Q_OBJECT

protected:
    client_server_protocol::Request* createRequest() override;
};

class PostCommentJsonRequestHandler : public JsonRequestHandler
{
    Q_OBJECT

protected:
    client_server_protocol::Request* createRequest() override;
};

class ReadTextMessageJsonRequestHandler : public JsonRequestHandler
{
    Q_OBJECT

protected:
    client_server_protocol::Request* createRequest() override;
};

} // namespace http_request_processor_impl
