#pragma once

// Who an API request comes from: the "Authorization" header (Bearer: a live user session id or
// a Web API access token, in hex; Basic: user name and password) or, without that header, the
// session cookie, judged like a Bearer with the same id. Basic passwords are verified through the
// server's PasswordCheckQueue (fair per connection, throttled per account and address), so the
// result may come on a later turn; every other result comes before authenticate returns.
// Main thread only.

#include <persistent_data_entities/User.h>

#include <QByteArray>
#include <QObject>
#include <QRegularExpression>
#include <QString>

#include <functional>

class HttpRequest;
class HttpResponse;
class KorvelServer;

namespace http_request_processor_impl
{

class UserAuthResult
{
public:
    enum ErrorCode
    {
        Unauthorized = 0,
        BadRequest = 1,
        Authenticated = 2,
        // The server could not check now (its queue of password checks is full).
        Unavailable = 3,
    };

    // Unauthorized without a text: a result that was never given.
    UserAuthResult() = default;
    UserAuthResult(const User& user, const QByteArray& userSessionId)
        : m_errorCode(Authenticated), m_user(user), m_userSessionId(userSessionId)
    {
    }
    UserAuthResult(ErrorCode errorCode, const QString& errorText) : m_errorCode(errorCode), m_errorText(errorText) {}

    bool isAuthenticated() const { return m_errorCode == Authenticated; }
    ErrorCode errorCode() const { return m_errorCode; }
    const QString& errorText() const { return m_errorText; }
    const User& user() const { return m_user; }
    const QByteArray& userSessionId() const { return m_userSessionId; }

    static int toHttpResponseStatusCode(ErrorCode errorCode);
    // {"httpStatusCode": 401, 400 or 503, "errorText": text}.
    void sendTo(HttpResponse* response) const;

private:
    ErrorCode m_errorCode = Unauthorized;
    QString m_errorText;
    User m_user;
    QByteArray m_userSessionId;
};

} // namespace http_request_processor_impl

// Carried by a request whose body was read after its authentication (HttpRequest::admission).
Q_DECLARE_METATYPE(http_request_processor_impl::UserAuthResult)

namespace http_request_processor_impl
{

class UserAuthenticator : public QObject
{
    Q_OBJECT

public:
    using Callback = std::function<void(const UserAuthResult&)>;

    UserAuthenticator(KorvelServer* server, QObject* parent);

    // Calls `done` exactly once, on the main thread (possibly before returning).
    void authenticate(const HttpRequest* request, Callback done);
    UserAuthResult authenticateBearer(const QString& credentials);
    // The request's connection is the client whose turn the check waits for.
    void authenticateBasic(const HttpRequest* request, const QString& credentials, Callback done);

private:
    KorvelServer* m_server;
    const QRegularExpression m_headerPattern;
};

} // namespace http_request_processor_impl
