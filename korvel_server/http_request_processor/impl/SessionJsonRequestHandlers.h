#pragma once

// The routes of the web client's session: POST login (no authentication; sets the session
// cookie), POST logout and GET status. Main thread only.

#include "JsonRequestHandler.h"

#include <client_server_protocol/src/ConnectionMessages.h>

namespace http_request_processor_impl
{

class PostLoginJsonRequestHandler : public JsonRequestHandler
{
    Q_OBJECT

protected:
    client_server_protocol::Request* createRequest() override;
    // Any failed login is 401 "The username or password is invalid."; the session cookie is set
    // first (blank for a response of another type).
    JsonResponse reply(const client_server_protocol::LoginResponse& login);
    JsonResponse toHttpJsonResponse(const client_server_protocol::Response& response) override;

private:
    void setSessionCookie(const QByteArray& userSessionId);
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
