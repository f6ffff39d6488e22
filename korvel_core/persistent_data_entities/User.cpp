#include "User.h"

#include <persistent_data_entities/PasswordHash.h>
#include <qtaux_core/prime/ToStringBuilder.h>

User::User(qint64 userId, const QString& userName, const QString& passwordHash, const UserStatus& status,
           bool isAdmin, const UserProperties& properties, qint64 createdUtcMillis, qint64 lastModifiedUtcMillis)
    : m_isNull(false),
      m_userId(userId),
      m_userName(userName),
      m_passwordHash(passwordHash),
      m_status(status),
      m_isAdmin(isAdmin),
      m_properties(properties),
      m_createdUtcMillis(createdUtcMillis),
      m_lastModifiedUtcMillis(lastModifiedUtcMillis)
{
}

QString User::displayName() const
{
    const QString nickname = m_properties.nickname().trimmed();
    if (!nickname.isEmpty())
        return nickname;
    const QString fullName =
        (m_properties.firstName().trimmed() + QLatin1Char(' ') + m_properties.lastName().trimmed()).trimmed();
    if (!fullName.isEmpty())
        return fullName;
    return m_userName;
}

QString User::passwordHashFromPassword(const QString& password)
{
    return PasswordHash::make(password);
}

QString User::toString() const
{
    ToStringBuilder builder(KORVEL_SHORT_CLASS_NAME);
    builder.add("m_isNull", m_isNull);
    builder.add("m_userId", m_userId);
    builder.add("m_userName", m_userName);
    builder.add("m_status.name()", m_status.name());
    builder.add("m_isAdmin", m_isAdmin);
    builder.add("m_properties.toString()", m_properties.toString());
    builder.add("m_createdUtcMillis", m_createdUtcMillis);
    builder.add("m_lastModifiedUtcMillis", m_lastModifiedUtcMillis);
    return builder.toString();
}
