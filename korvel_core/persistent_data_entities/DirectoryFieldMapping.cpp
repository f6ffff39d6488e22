#include "DirectoryFieldMapping.h"

#include <qtaux_core/prime/ToStringBuilder.h>
#include <qtaux_core/serialization/ArgList.h>
#include <qtaux_core/serialization/ArgReader.h>

DirectoryFieldMapping::DirectoryFieldMapping()
{
    for (const UserPropertyKey& key : mappableUserPropertyKeys())
        m_attrNames.insert(key, QString());
}

const QList<UserPropertyKey>& DirectoryFieldMapping::mappableUserPropertyKeys()
{
    static const QList<UserPropertyKey> keys{
        UserPropertyKey::FirstName,      UserPropertyKey::MiddleName,        UserPropertyKey::LastName,
        UserPropertyKey::Title,          UserPropertyKey::UserAvatar,        UserPropertyKey::Nickname,
        UserPropertyKey::DateOfBirth,    UserPropertyKey::JobTitle,          UserPropertyKey::JobDepartment,
        UserPropertyKey::JobDescription, UserPropertyKey::PhoneNumbers,      UserPropertyKey::EmailAddresses,
        UserPropertyKey::SocialProfileUrls, UserPropertyKey::PostalAddresses,
    };
    return keys;
}

const DirectoryFieldMapping& DirectoryFieldMapping::defaultMapping()
{
    static const DirectoryFieldMapping mapping = [] {
        DirectoryFieldMapping m;
        m.setAttrName(UserPropertyKey::FirstName, "givenName");
        m.setAttrName(UserPropertyKey::MiddleName, "initials");
        m.setAttrName(UserPropertyKey::LastName, "sn");
        m.setAttrName(UserPropertyKey::UserAvatar, "thumbnailPhoto");
        m.setAttrName(UserPropertyKey::Nickname, "displayName");
        m.setAttrName(UserPropertyKey::JobTitle, "title");
        m.setAttrName(UserPropertyKey::JobDepartment, "department");
        m.setAttrName(UserPropertyKey::PhoneNumbers, "telephoneNumber");
        m.setAttrName(UserPropertyKey::EmailAddresses, "mail");
        m.setAttrName(UserPropertyKey::PostalAddresses, "streetAddress");
        return m;
    }();
    return mapping;
}

QString DirectoryFieldMapping::attrNameByUserPropertyKey(const UserPropertyKey& key) const
{
    return m_attrNames.value(key);
}

void DirectoryFieldMapping::setAttrName(const UserPropertyKey& key, const QString& attrName)
{
    m_attrNames.insert(key, attrName);
}

QByteArray DirectoryFieldMapping::toByteArray() const
{
    ArgList args;
    for (auto it = m_attrNames.cbegin(); it != m_attrNames.cend(); ++it) {
        args.append(qint16(it.key().intValue()));
        args.append(it.value());
    }
    return args.toByteArray();
}

DirectoryFieldMapping DirectoryFieldMapping::fromByteArray(const QByteArray& bytes)
{
    DirectoryFieldMapping mapping;
    ArgReader reader(bytes);
    while (reader.hasNext()) {
        const UserPropertyKey key = UserPropertyKey::fromInt(reader.readInt16());
        mapping.setAttrName(key, reader.readString());
    }
    if (reader.hasError()) {
        qCritical() << reader.errorText();
        return DirectoryFieldMapping();
    }
    return mapping;
}

QString DirectoryFieldMapping::toString() const
{
    QStringList entries;
    for (auto it = m_attrNames.cbegin(); it != m_attrNames.cend(); ++it)
        entries.append(it.key().name() + QLatin1Char('=') + it.value());
    return KORVEL_SHORT_CLASS_NAME + QLatin1Char('[') + entries.join(QStringLiteral(", ")) + QLatin1Char(']');
}
