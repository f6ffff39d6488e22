/*
 * Decides which user an HTTP request acts for, or why it is refused. One credential is picked per
 * request: a Bearer value or a session cookie is looked up at once, while a Basic password is
 * handed to the server's check queue, whose callback finishes the decision. Both ways end in a
 * UserAuthResult, and both succeed only for a stored user whose status is Active. A refusal
 * carries an error code and a text, which sendTo turns into the HTTP status and JSON answer.
 */
#include "UserAuthenticator.h"

#include "JsonRequestHandler.h"
#include "JsonResponse.h"
#include "KorvelUserSessionIdCookie.h"

#include <korvel_server_core/KorvelServer.h>
#include <korvel_server_core/PasswordCheckQueue.h>
#include <korvel_server_core/sessions/UserSession.h>
#include <korvel_server_core/sessions/UserSessionExpirer.h>
#include <korvel_server_core/sessions/UserSessionPool.h>

#include <engine/Engine.h>
#include <engine/EngineErrorText.h>
#include <engine/ServerPropertyEngine.h>
#include <engine/UserEngine.h>
#include <http_server_core/HttpRequest.h>
#include <persistent_data_entities/PasswordHash.h>
#include <persistent_data_entities/WebApiAccessTokens.h>
#include <qtaux_core/prime/ByteArrayUtil.h>

#include <QAbstractSocket>
#include <QCryptographicHash>

namespace http_request_processor_impl
{
namespace
{
// Goes out with Unavailable, hence with status 503, when the queue refuses to take a check.
const QString kBusyText = QStringLiteral("The server has too many logins from this address to check: try again later.");
}

int UserAuthResult::toHttpResponseStatusCode(ErrorCode errorCode)
{
    switch (errorCode) {
    case Unauthorized:
        return 401;
    case BadRequest:
        return 400;
    case Authenticated:
        return 200;
    case Unavailable:
        return 503;
    }
    // The switch has no default, so a compiler can warn about an enumerator added without a
    // status; only a value outside the enum gets here.
    qCritical("Unhandled case");
    return 500;
}

void UserAuthResult::sendTo(HttpResponse* response) const
{
    JsonResponse(toHttpResponseStatusCode(m_errorCode), m_errorText).sendTo(response);
}

// The pattern splits the header into a scheme word and the rest of the line: "Basic abc=" gives
// "Basic" and "abc=". A scheme with nothing after it does not match. The server is kept as a plain
// pointer, so it must outlive this object.
UserAuthenticator::UserAuthenticator(KorvelServer* server, QObject* parent)
    : QObject(parent), m_server(server), m_headerPattern(QStringLiteral("^\\s*(\\w+)\\s+([^\\r\\n]+)$"))
{
}

void UserAuthenticator::authenticate(const HttpRequest* request, Callback done)
{
    const QString authorization = request->headers().header(QStringLiteral("Authorization"));
    // A header that is present settles the matter: when it is malformed or refused, the cookie is
    // not tried instead.
    if (!authorization.isEmpty()) {
        const QRegularExpressionMatch match = m_headerPattern.match(authorization);
        if (!match.hasMatch()) {
            done(UserAuthResult(UserAuthResult::BadRequest, QStringLiteral("Malformed the Authorization HTTP-header value")));
            return;
        }
        const QString scheme = match.captured(1);
        const QString credentials = match.captured(2);
        if (scheme.compare(QLatin1String("Bearer"), Qt::CaseInsensitive) == 0) {
            done(authenticateBearer(credentials));
        } else if (scheme.compare(QLatin1String("Basic"), Qt::CaseInsensitive) == 0) {
            // The callback is given away here and must not be called afterwards in this method;
            // the queue may hold it past this return.
            authenticateBasic(request, credentials, std::move(done));
        } else {
            done(UserAuthResult(UserAuthResult::BadRequest, QStringLiteral("Unsupported Authorization scheme: ") + scheme));
        }
        return;
    }
    const QByteArray sessionId = KorvelUserSessionIdCookie::getFrom(request).userSessionId();
    if (!sessionId.isEmpty()) {
        // The cookie's bytes are written as hex because authenticateBearer decodes hex: bytes 0A
        // 1B become "0a1b" and are turned back there.
        done(authenticateBearer(QString::fromLatin1(sessionId.toHex())));
        return;
    }
    done(UserAuthResult(UserAuthResult::BadRequest,
                        QStringLiteral("The Authorization HTTP-header or KorvelUserSessionId cookie expected")));
}

UserAuthResult UserAuthenticator::authenticateBearer(const QString& credentials)
{
    QByteArray bytes;
    if (!ByteArrayUtil::fromHex(credentials.toUtf8(), &bytes))
        return UserAuthResult(UserAuthResult::BadRequest, QStringLiteral("The Bearer must be in hex format"));
    Engine* engine = m_server->engine();
    qint64 userId = -1;
    QByteArray sessionId;
    // Sessions are looked up by the raw bytes, access tokens further down by their SHA-1 digest,
    // so the two lookups take different keys.
    if (UserSession* session = m_server->userSessionPool()->findUserSession(bytes)) {
        session->expirer()->touch();
        userId = session->userId();
        sessionId = bytes;
    }
    if (userId == -1) {
        // Matters when a session was found but its user id is -1: its id must not accompany a user
        // found through a token.
        sessionId.clear();
        const QByteArray digest = QCryptographicHash::hash(bytes, QCryptographicHash::Sha1);
        userId = engine->serverPropertyEngine()->webApiAccessTokens().userIdByToken(digest);
        if (userId == -1)
            return UserAuthResult(UserAuthResult::Unauthorized, QStringLiteral("Wrong Bearer, please renew Web API Access Token"));
    }
    // The user is looked up again for each request, so one removed or deactivated is refused even
    // while the session or token still exists.
    const User user = engine->userEngine()->findUserByUserId(userId);
    if (user.isNull())
        return UserAuthResult(UserAuthResult::Unauthorized, EngineErrorText::userNotFound(userId));
    if (user.status() != UserStatus::Active)
        return UserAuthResult(UserAuthResult::Unauthorized, QStringLiteral("User status must be active for user ") + user.userName());
    // The session id is empty when an access token matched, which tells the caller that no session
    // stands behind the result.
    return UserAuthResult(user, sessionId);
}

void UserAuthenticator::authenticateBasic(const HttpRequest* request, const QString& credentials, Callback done)
{
    const QList<QByteArray> pieces = QByteArray::fromBase64(credentials.toUtf8()).split(':');
    if (pieces.size() != 2) {
        done(UserAuthResult(UserAuthResult::Unauthorized, QStringLiteral("Invalid authentication parameters")));
        return;
    }
    const QString userName = QString::fromUtf8(pieces.at(0));
    const QString password = QString::fromUtf8(pieces.at(1));
    const User user = m_server->engine()->userEngine()->findUserByUserName(userName);
    // Argon2 takes tens of milliseconds: the pool verifies, the main thread decides. The check
    // waits in its connection's turn and goes with it; a name that is no account waits the
    // delay a wrong password gets.
    PasswordCheckQueue::Attempt attempt;
    attempt.way = PasswordCheckQueue::Way::Basic;
    // An account is queued under its stored name, so whatever spelling the lookup accepts, its
    // attempts carry the same one.
    attempt.userName = user.isNull() ? userName : user.userName();
    attempt.isAccount = !user.isNull();
    // Counted in UTF-16 units, not bytes: "é" is 1 here though it takes two bytes in UTF-8.
    attempt.passwordLength = password.size();
    QObject* context = this;
    if (auto* socket = qobject_cast<QAbstractSocket*>(request->tcpSocket())) {
        attempt.client = {webClientKey(socket), socket->peerAddress(), socket};
        context = socket;
    } else {
        // Without a socket the request's own address serves as the key, such as "basic:1f40" for
        // 0x1f40, so two requests alive together never share one.
        attempt.client.key = QByteArrayLiteral("basic:") + QByteArray::number(quintptr(request), 16);
    }
    // Stays empty for an unknown name, as there is no stored hash to compare with.
    std::function<bool()> check;
    if (!user.isNull())
        check = [password, storedHash = user.passwordHash()] { return PasswordHash::verify(password, storedHash); };
    m_server->passwordCheckQueue()->enqueue(
        attempt, std::move(check), context,
        [done = std::move(done), user, userName](PasswordCheckQueue::Result result) {
            const bool matches = result == PasswordCheckQueue::Result::Matches;
            // The order counts: a refusal by the queue is answered before anything is said about
            // the name, and the user's status is told only to a client that gave the right
            // password.
            if (result == PasswordCheckQueue::Result::Refused)
                done(UserAuthResult(UserAuthResult::Unavailable, kBusyText));
            else if (user.isNull())
                done(UserAuthResult(UserAuthResult::Unauthorized, QStringLiteral("No such user \"%1\"").arg(userName)));
            else if (!matches)
                done(UserAuthResult(UserAuthResult::Unauthorized, QStringLiteral("Invalid password")));
            else if (user.status() != UserStatus::Active)
                done(UserAuthResult(UserAuthResult::Unauthorized,
                                    QStringLiteral("User status must be active for user \"%1\"").arg(user.userName())));
            else
                done(UserAuthResult(user, QByteArray()));
        });
}

} // namespace http_request_processor_impl

#include "moc_UserAuthenticator.cpp"
