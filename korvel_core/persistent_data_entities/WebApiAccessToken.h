#pragma once

// One user's web API token as the server stores it: the user, an expiry carried along (-1 on the
// tokens the server creates; nothing here interprets it) and the token bytes, which are the SHA-1
// digest of the secret handed to the client, never the secret itself.
// A plain value; any thread may use its own copy.

#include <QByteArray>

class WebApiAccessToken
{
public:
    // The null token: could not be parsed.
    WebApiAccessToken() = default;
    WebApiAccessToken(qint64 userId, qint64 expireUtcInMillis, const QByteArray& token)
        : m_isNull(false), m_userId(userId), m_expireUtcInMillis(expireUtcInMillis), m_token(token)
    {
    }

    bool isNull() const { return m_isNull; }
    qint64 userId() const { return m_userId; }
    qint64 expireUtcInMillis() const { return m_expireUtcInMillis; }
    const QByteArray& token() const { return m_token; }

    // ArgList of Int64 user id, Int64 expiry, ByteArray token; zero bytes for the null token.
    QByteArray toByteArray() const;
    // Bytes that are not that form are logged and give the null token; extra elements are ignored.
    static WebApiAccessToken fromByteArray(const QByteArray& bytes);

    friend bool operator==(const WebApiAccessToken&, const WebApiAccessToken&) = default;

private:
    bool m_isNull = true;
    qint64 m_userId = -1;
    qint64 m_expireUtcInMillis = -1;
    QByteArray m_token;
};
