#include "SessionJsonRequestHandlers.h"

#include "KorvelUserSessionIdCookie.h"

#include <client_server_protocol/src/ConnectionMessages.h>
#include <http_server_core/HttpRequest.h>
#include <http_server_core/HttpRequestContext.h>


using namespace client_server_protocol;

namespace http_request_processor_impl
{

Request* PostLoginJsonRequestHandler::createRequest()
{
    QJsonObject object;
    QString userName;
    QString password;
    if (!bodyObject(&object) || !textMember(object, QStringLiteral("userName"), &userName)
        || !textMember(object, QStringLiteral("password"), &password))
        return nullptr;
    return new LoginRequest(Request::nextRequestId(), userName, password, ClientType::Web, QString(), false);
}

QJsonObject PostLoginJsonRequestHandler::responseToJson(const Response& response)
{
    const auto& login = static_cast<const LoginResponse&>(response);
    return QJsonObject{{QStringLiteral("userId"), login.userId()},
                       {QStringLiteral("userSessionId"), QString::fromLatin1(login.userSessionId().toHex())}};
}

JsonResponse PostLoginJsonRequestHandler::toHttpJsonResponse(const Response& response)
{
    const auto* login = dynamic_cast<const LoginResponse*>(&response);
    if (!login || login->status() != LoginResponseStatus::Success)
        return JsonResponse(401, QStringLiteral("The username or password is invalid."));
    return JsonRequestHandler::toHttpJsonResponse(response);
}

void PostLoginJsonRequestHandler::onResponseCreated(Response* response)
{
    const auto* login = dynamic_cast<const LoginResponse*>(response);
    if (context())
        KorvelUserSessionIdCookie(login ? login->userSessionId() : QByteArray()).writeTo(context()->response());
    JsonRequestHandler::onResponseCreated(response);
}

Request* PostLogoutJsonRequestHandler::createRequest()
{
    return new LogoutRequest(Request::nextRequestId());
}

void GetStatusJsonRequestHandler::start()
{
    sendReply(JsonResponse(QJsonObject{{QStringLiteral("userId"), userId()},
                                       {QStringLiteral("userSessionId"), QString::fromLatin1(userSessionId().toHex())}}));
    deleteLater();
}

} // namespace http_request_processor_impl
