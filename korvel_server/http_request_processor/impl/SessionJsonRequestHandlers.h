#pragma once

// The routes of the web client's session: POST login (no authentication; sets the session
// cookie), POST logout and GET status. Main thread only.

#include "JsonRequestHandler.h"

namespace http_request_processor_impl
{

class PostLoginJsonRequestHandler : public JsonRequestHandler
{
    Q_OBJECT

protected:
    client_server_protocol::Request* createRequest() override;
    QJsonObject responseToJson(const client_server_protocol::Response& response) override;
    // Any failed login is 401 "The username or password is invalid.".
    JsonResponse toHttpJsonResponse(const client_server_protocol::Response& response) override;
    void onResponseCreated(client_server_protocol::Response* response) override;
};

class PostLogoutJsonRequestHandler : public JsonRequestHandler
{
    Q_OBJECT

protected:
    client_server_protocol::Request* createRequest() override;
};

class GetStatusJsonRequestHandler : public JsonRequestHandler
{
    Q_OBJECT

public:
    // Answers from the handler's own data: no protocol request, no permission check.
    void start() override;
};

} // namespace http_request_processor_impl
