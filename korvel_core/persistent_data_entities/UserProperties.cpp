#include "UserProperties.h"

#include <persistent_data_entities/UserPropertyKey.h>
#include <qtaux_core/prime/ToStringBuilder.h>
#include <qtaux_core/serialization/ArgMap.h>

#include <limits>

namespace
{
constexpr qint16 key(UserPropertyKey::Value value)
{
    return qint16(value);
}

// Key 6 holds the Julian day, or -1 for no date.
constexpr qint32 kNoDate = -1;

qint32 dateToInt(const QDate& date)
{
    const qint64 julianDay = date.toJulianDay();
    if (!date.isValid() || julianDay < std::numeric_limits<qint32>::min()
        || julianDay > std::numeric_limits<qint32>::max())
        return kNoDate;
    return qint32(julianDay);
}

QString listText(const QStringList& list)
{
    return QLatin1Char('{') + list.join(QStringLiteral(", ")) + QLatin1Char('}');
}
}

const QString& UserProperties::emailAddress() const
{
    static const QString none;
    return m_emailAddresses.isEmpty() ? none : m_emailAddresses.constFirst();
}

void UserProperties::setEmailAddress(const QString& emailAddress)
{
    m_emailAddresses = QStringList{emailAddress};
}

QByteArray UserProperties::toByteArray() const
{
    ArgMap map;
    map.insert(key(UserPropertyKey::Title), m_title);
    map.insert(key(UserPropertyKey::FirstName), m_firstName);
    map.insert(key(UserPropertyKey::MiddleName), m_middleName);
    map.insert(key(UserPropertyKey::LastName), m_lastName);
    map.insert(key(UserPropertyKey::Nickname), m_nickname);
    map.insert(key(UserPropertyKey::DateOfBirth), dateToInt(m_dateOfBirth));
    map.insert(key(UserPropertyKey::JobTitle), m_jobTitle);
    map.insert(key(UserPropertyKey::JobDepartment), m_jobDepartment);
    map.insert(key(UserPropertyKey::JobDescription), m_jobDescription);
    map.insert(key(UserPropertyKey::PhoneNumbers), m_phoneNumbers);
    map.insert(key(UserPropertyKey::EmailAddresses), m_emailAddresses);
    map.insert(key(UserPropertyKey::SocialProfileUrls), m_socialProfileUrls);
    map.insert(key(UserPropertyKey::PostalAddresses), m_postalAddresses);
    map.insert(key(UserPropertyKey::PersonalGlobalPermissions), m_personalGlobalPermissions.toByteArray());
    map.insert(key(UserPropertyKey::IsUserForcedToChangeItsPassword), m_isUserForcedToChangeItsPassword);
    map.insert(key(UserPropertyKey::IsUserFromDirectoryServer), m_isUserFromDirectoryServer);
    return map.toByteArray();
}

UserProperties UserProperties::fromByteArray(const QByteArray& bytes)
{
    UserProperties p;
    ArgMap map;
    if (!ArgMap::fromByteArray(bytes, &map))
        return p;
    p.m_title = map.value(key(UserPropertyKey::Title), QString());
    p.m_firstName = map.value(key(UserPropertyKey::FirstName), QString());
    p.m_middleName = map.value(key(UserPropertyKey::MiddleName), QString());
    p.m_lastName = map.value(key(UserPropertyKey::LastName), QString());
    p.m_nickname = map.value(key(UserPropertyKey::Nickname), QString());
    // An absent date is no date (not Julian day 0, 24 November 4714 BC).
    const qint32 julianDay = map.value(key(UserPropertyKey::DateOfBirth), kNoDate);
    p.m_dateOfBirth = julianDay == kNoDate ? QDate() : QDate::fromJulianDay(julianDay);
    p.m_jobTitle = map.value(key(UserPropertyKey::JobTitle), QString());
    p.m_jobDepartment = map.value(key(UserPropertyKey::JobDepartment), QString());
    p.m_jobDescription = map.value(key(UserPropertyKey::JobDescription), QString());
    p.m_phoneNumbers = map.value(key(UserPropertyKey::PhoneNumbers), QStringList());
    p.m_emailAddresses = map.value(key(UserPropertyKey::EmailAddresses), QStringList());
    p.m_socialProfileUrls = map.value(key(UserPropertyKey::SocialProfileUrls), QStringList());
    p.m_postalAddresses = map.value(key(UserPropertyKey::PostalAddresses), QStringList());
    p.m_personalGlobalPermissions =
        GlobalPermissions::fromByteArray(map.value(key(UserPropertyKey::PersonalGlobalPermissions), QByteArray()));
    p.m_isUserForcedToChangeItsPassword = map.value(key(UserPropertyKey::IsUserForcedToChangeItsPassword), false);
    p.m_isUserFromDirectoryServer = map.value(key(UserPropertyKey::IsUserFromDirectoryServer), false);
    return p;
}

QString UserProperties::toString() const
{
    ToStringBuilder builder(KORVEL_SHORT_CLASS_NAME);
    builder.add("m_title", m_title);
    builder.add("m_firstName", m_firstName);
    builder.add("m_middleName", m_middleName);
    builder.add("m_lastName", m_lastName);
    builder.add("m_nickname", m_nickname);
    builder.add("m_dateOfBirth", m_dateOfBirth.toString(Qt::TextDate));
    builder.add("m_jobTitle", m_jobTitle);
    builder.add("m_jobDepartment", m_jobDepartment);
    builder.add("m_jobDescription", m_jobDescription);
    builder.add("m_phoneNumbers", listText(m_phoneNumbers));
    builder.add("m_emailAddresses", listText(m_emailAddresses));
    builder.add("m_socialProfileUrls", listText(m_socialProfileUrls));
    builder.add("m_postalAddresses", listText(m_postalAddresses));
    builder.add("m_personalGlobalPermissions.toString()", m_personalGlobalPermissions.toString());
    builder.add("m_isUserForcedToChangeItsPassword", m_isUserForcedToChangeItsPassword);
    builder.add("m_isUserFromDirectoryServer", m_isUserFromDirectoryServer);
    return builder.toString();
}
