/*
 * Keeps the token map and its reverse index in step and converts the set to and from bytes. Tokens
 * enter through insert() alone, also when loading, so only the map is written and the index is
 * rebuilt from it.
 */
#include <persistent_data_entities/WebApiAccessTokens.h>

#include <qtaux_core/prime/ToStringBuilder.h>
#include <qtaux_core/serialization/ArgList.h>

#include <QDebug>

WebApiAccessTokens::WebApiAccessTokens(const QByteArray& bytes)
{
    fromByteArray(bytes, this);
}

void WebApiAccessTokens::insert(const WebApiAccessToken& token)
{
    if (token.isNull()) {
        qCritical() << "token.isNull()";
        return;
    }
    // The previous token's bytes leave the index only while they still name this user: another
    // user's equal bytes, however unlikely for digests, must stay findable.
    const auto previous = m_userIdToTokenMap.constFind(token.userId());
    // Example: user 1 holds A, then user 2 inserts A as well, so the index names user 2. When user
    // 1 changes to B, the lookup of A gives 2, not 1, and A stays. This has to precede the map
    // insert, which overwrites the previous token.
    if (previous != m_userIdToTokenMap.cend() && m_tokenToUserIdHash.value(previous->token(), -1) == token.userId())
        m_tokenToUserIdHash.remove(previous->token());
    m_userIdToTokenMap.insert(token.userId(), token);
    m_tokenToUserIdHash.insert(token.token(), token.userId());
}

qint64 WebApiAccessTokens::userIdByToken(const QByteArray& token) const
{
    return m_tokenToUserIdHash.value(token, -1);
}

QByteArray WebApiAccessTokens::toByteArray() const
{
    ArgList args;
    for (const WebApiAccessToken& token : m_userIdToTokenMap)
        args.append(token.toByteArray());
    return args.toByteArray();
}

bool WebApiAccessTokens::fromByteArray(const QByteArray& bytes, WebApiAccessTokens* target)
{
    ArgList args;
    if (!ArgList::fromByteArray(bytes, &args)) {
        qCritical() << "Wrong args";
        return false;
    }
    // Filled separately and moved over at the end, so a bad element after several good ones cannot
    // leave *target half loaded. If two elements name one user, the later one wins through
    // insert().
    WebApiAccessTokens tokens;
    for (qint64 i = 0; i < args.count(); ++i) {
        QByteArray tokenBytes;
        if (!args.read(i, &tokenBytes)) {
            qCritical() << "Wrong args";
            return false;
        }
        const WebApiAccessToken token = WebApiAccessToken::fromByteArray(tokenBytes);
        if (!token.isNull())
            tokens.insert(token);
    }
    *target = std::move(tokens);
    return true;
}

WebApiAccessTokens WebApiAccessTokens::fromByteArray(const QByteArray& bytes)
{
    WebApiAccessTokens tokens;
    fromByteArray(bytes, &tokens);
    return tokens;
}

QString WebApiAccessTokens::toString() const
{
    ToStringBuilder builder(KORVEL_SHORT_CLASS_NAME);
    builder.add("m_userIdToTokenMap.size()", m_userIdToTokenMap.size());
    return builder.toString();
}
