/*
 * Converts a token to and from its stored bytes; elements are read back by position, so both
 * functions must keep the same order.
 */
#include <persistent_data_entities/WebApiAccessToken.h>

#include <qtaux_core/serialization/ArgList.h>

#include <QDebug>

QByteArray WebApiAccessToken::toByteArray() const
{
    if (m_isNull)
        return {};
    ArgList args;
    args.append(m_userId);
    args.append(m_expireUtcInMillis);
    args.append(m_token);
    return args.toByteArray();
}

WebApiAccessToken WebApiAccessToken::fromByteArray(const QByteArray& bytes)
{
    ArgList args;
    qint64 userId = 0;
    qint64 expireUtcInMillis = 0;
    QByteArray token;
    // The first failing read ends the chain, and values read before it are dropped, so no
    // half-filled token is returned.
    if (!ArgList::fromByteArray(bytes, &args) || !args.read(0, &userId) || !args.read(1, &expireUtcInMillis)
        || !args.read(2, &token)) {
        qCritical() << "Wrong args";
        return {};
    }
    return WebApiAccessToken(userId, expireUtcInMillis, token);
}
