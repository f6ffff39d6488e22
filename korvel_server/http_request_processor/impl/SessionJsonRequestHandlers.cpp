/*
 * Turns a JSON login into a LoginRequest and its answer into a session cookie with a reply, builds
 * the LogoutRequest, and answers status from the handler's own ids. A LoginResponse goes through
 * reply, another response through toHttpJsonResponse; both write the cookie before they return the
 * JSON reply.
 */
#include "SessionJsonRequestHandlers.h"

#include "KorvelUserSessionIdCookie.h"
#include "RequestOutcomeReply.h"

#include <http_server_core/HttpRequest.h>
#include <http_server_core/HttpRequestContext.h>

using namespace client_server_protocol;

namespace http_request_processor_impl
{
namespace
{

JsonResponse invalidLogin()
{
    return JsonResponse(401, QStringLiteral("The username or password is invalid."));
}

} // namespace

Request* PostLoginJsonRequestHandler::createRequest()
{
    QJsonObject object;
    QString userName;
    QString password;
    // Stops at the first check that fails, so no request is made unless both texts were read.
    if (!bodyObject(&object) || !textMember(object, QStringLiteral("userName"), &userName)
        || !textMember(object, QStringLiteral("password"), &password))
        return nullptr;
    return new LoginRequest(Request::nextRequestId(), userName, password, ClientType::Web, QString(), false);
}

JsonResponse PostLoginJsonRequestHandler::reply(const LoginResponse& login)
{
    setSessionCookie(login.userSessionId());
    // The server's failure (its queue of password checks full), not the password's.
    if (login.status() == LoginResponseStatus::UnknownError)
        return JsonResponse(503, QStringLiteral("The server cannot check this login now: try again later."));
    // UnknownError must be sorted out above, or a busy server would read as a wrong password here.
    if (login.status() != LoginResponseStatus::Success)
        return invalidLogin();
    return replyToResponse(login, [&login] {
        return QJsonObject{{QStringLiteral("userId"), login.userId()},
                           {QStringLiteral("userSessionId"), QString::fromLatin1(login.userSessionId().toHex())}};
    });
}

// Whatever error the response carries, the client gets the same 401 as for a wrong password.
JsonResponse PostLoginJsonRequestHandler::toHttpJsonResponse(const Response&)
{
    setSessionCookie(QByteArray());
    return invalidLogin();
}

void PostLoginJsonRequestHandler::setSessionCookie(const QByteArray& userSessionId)
{
    if (context())
        KorvelUserSessionIdCookie(userSessionId).writeTo(context()->response());
}

Request* PostLogoutJsonRequestHandler::createRequest()
{
    return new LogoutRequest(Request::nextRequestId());
}

void GetStatusJsonRequestHandler::start()
{
    sendReply(JsonResponse(QJsonObject{{QStringLiteral("userId"), userId()},
                                       {QStringLiteral("userSessionId"), QString::fromLatin1(userSessionId().toHex())}}));
    // No later response will end this handler, so it ends itself once the current call has
    // unwound.
    deleteLater();
}

} // namespace http_request_processor_impl

#include "moc_SessionJsonRequestHandlers.cpp"
