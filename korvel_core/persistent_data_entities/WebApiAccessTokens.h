#pragma once

// The web API tokens of all users, at most one per user, with an index from token bytes to user
// for Bearer authentication. Stored as the data of the "WebApiAccessTokens" server property.
// The token bytes are digests of the secrets handed out, so the set never holds a secret.
// A plain value; each authentication and each renewal works on its own copy.
// Invariant: the index holds exactly the token bytes of the tokens in the map; no null token is
// stored.

#include <persistent_data_entities/WebApiAccessToken.h>

#include <QHash>
#include <QMap>
#include <QString>

class WebApiAccessTokens
{
public:
    WebApiAccessTokens() = default;
    // A faulty byte form leaves the set empty.
    explicit WebApiAccessTokens(const QByteArray& bytes);

    // Becomes the user's token, replacing the previous one; a null token is logged and ignored.
    void insert(const WebApiAccessToken& token);
    // -1 when no token has exactly these bytes.
    qint64 userIdByToken(const QByteArray& token) const;

    const QMap<qint64, WebApiAccessToken>& userIdToTokenMap() const { return m_userIdToTokenMap; }
    qsizetype size() const { return m_userIdToTokenMap.size(); }

    // An ArgList of one ByteArray per token, ascending by user id; zero bytes when empty.
    QByteArray toByteArray() const;
    // False (after a critical log line) when the outer list or one of its elements is not of
    // that form; *target is then unchanged. A token that does not parse is skipped (its own
    // parser logs) and the others load.
    static bool fromByteArray(const QByteArray& bytes, WebApiAccessTokens* target);
    static WebApiAccessTokens fromByteArray(const QByteArray& bytes);

    // Only the number of tokens.
    QString toString() const;

    friend bool operator==(const WebApiAccessTokens& a, const WebApiAccessTokens& b)
    {
        return a.m_userIdToTokenMap == b.m_userIdToTokenMap;
    }

private:
    QMap<qint64, WebApiAccessToken> m_userIdToTokenMap;
    QHash<QByteArray, qint64> m_tokenToUserIdHash;
};
