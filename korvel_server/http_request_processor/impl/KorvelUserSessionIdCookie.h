#pragma once

// The web session cookie "KorvelUserSessionId": the user session id in lower-case hexadecimal,
// set by the login route and read by the API's authentication and the WebSocket handshake.
// A copyable value; main thread.

#include <http_server_core/HttpCookie.h>

#include <QByteArray>
#include <QList>

class HttpRequest;
class HttpResponse;

namespace http_request_processor_impl
{

class KorvelUserSessionIdCookie
{
public:
    static constexpr const char* kName = "KorvelUserSessionId";

    KorvelUserSessionIdCookie() = default;
    explicit KorvelUserSessionIdCookie(const QByteArray& userSessionId) : m_userSessionId(userSessionId) {}

    // The first cookie named exactly so; a value that is not hex is logged and gives an empty id.
    static KorvelUserSessionIdCookie getFrom(const HttpRequest* request);
    static KorvelUserSessionIdCookie getFrom(const QList<HttpCookie>& cookies);
    // Secure, HttpOnly, SameSite=Strict, Path=/api/v1, a browser-session cookie.
    void writeTo(HttpResponse* response) const;

    const QByteArray& userSessionId() const { return m_userSessionId; }

    // Strict hex; false logs "Cannot parse userSessionIdHex:" (with the value's length only:
    // the value is a secret).
    static bool decode(const QString& value, QByteArray* out);

private:
    QByteArray m_userSessionId;
};

} // namespace http_request_processor_impl
