/*
 * Builds a session record from its values and renders it as debug text. The value constructor
 * clears the null flag whatever it is given, so even empty or zero values make a non-null record.
 */
#include "UserSessionInfo.h"

#include <qtaux_core/prime/ToStringBuilder.h>

UserSessionInfo::UserSessionInfo(const QByteArray& userSessionIdHash,
                                 qint64 userSessionCreatedUtcInMillis,
                                 quint32 clientIpV4Address,
                                 ClientType clientType)
    : m_isNull(false)
    , m_userSessionIdHash(userSessionIdHash)
    , m_userSessionCreatedUtcInMillis(userSessionCreatedUtcInMillis)
    , m_clientIpV4Address(clientIpV4Address)
    , m_clientType(clientType)
{
}

QString UserSessionInfo::toString() const
{
    const quint32 a = m_clientIpV4Address;
    // Each shift brings one byte to the low end, most significant first: 0xC0A80105 becomes
    // 192.168.1.5. The top byte needs no mask because the value is unsigned and 32 bits wide.
    const QString dotted = QStringLiteral("%1.%2.%3.%4").arg(a >> 24).arg((a >> 16) & 0xFF).arg((a >> 8) & 0xFF).arg(a & 0xFF);
    ToStringBuilder builder(KORVEL_SHORT_CLASS_NAME);
    builder.add("m_isNull", m_isNull);
    builder.add("m_userSessionIdHash", QString::fromLatin1(m_userSessionIdHash.toHex()));
    builder.add("m_userSessionCreatedUtcInMillis", m_userSessionCreatedUtcInMillis);
    builder.add("m_clientIpV4Address", dotted);
    builder.add("m_clientType", m_clientType.intValue());
    return builder.toString();
}
