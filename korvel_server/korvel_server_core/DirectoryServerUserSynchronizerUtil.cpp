/*
 * Brings one local user account into line with the attributes a directory server returned for it.
 * A caller can first ask which attribute names the configured mapping needs, then construct the
 * object with the fetched attributes and run the sync. That run vets the name, creates or updates
 * the account, and finally handles the picture, which needs the stored user's id. Field mapping
 * decides what is touched: an unmapped property keeps its stored value, while a mapped one follows
 * the directory even when the directory has nothing for it.
 */
#include "DirectoryServerUserSynchronizerUtil.h"

#include <engine/Engine.h>
#include <engine/ServerPropertyEngine.h>
#include <engine/UserEngine.h>
#include <engine/UserPictureEngine.h>
#include <persistent_data_entities/User.h>
#include <persistent_data_entities/UserPicture.h>
#include <persistent_data_entities/UserPictureProperties.h>
#include <qtaux_core/input_validators/UserNameInputValidator.h>

#include <QDateTime>
#include <QDebug>

// Takes the options in force at construction time from the engine; the delegated constructor lets
// a caller supply a different set.
DirectoryServerUserSynchronizerUtil::DirectoryServerUserSynchronizerUtil(Engine* engine, const QString& userName,
                                                                         const QString& passwordHash,
                                                                         const QList<LdapAttribute>& attributes)
    : DirectoryServerUserSynchronizerUtil(engine, engine->serverPropertyEngine()->directoryServerOptions(), userName,
                                          passwordHash, attributes)
{
}

DirectoryServerUserSynchronizerUtil::DirectoryServerUserSynchronizerUtil(Engine* engine,
                                                                         const DirectoryServerOptions& options,
                                                                         const QString& userName,
                                                                         const QString& passwordHash,
                                                                         const QList<LdapAttribute>& attributes)
    : m_engine(engine), m_options(options), m_userName(userName), m_passwordHash(passwordHash), m_attributes(attributes)
{
}

// The authentication attribute always comes first, followed by each mapped property. Names are not
// deduplicated, so two keys mapped to the same attribute yield it twice.
QList<QString> DirectoryServerUserSynchronizerUtil::requestedAttributeNames(Engine* engine)
{
    const DirectoryServerOptions options = engine->serverPropertyEngine()->directoryServerOptions();
    QList<QString> names{options.attrNameForUserAuth()};
    for (const UserPropertyKey& key : UserPropertyKey::allValues()) {
        const QString name = options.fieldMapping().attrNameByUserPropertyKey(key);
        if (!name.isEmpty())
            names.append(name);
    }
    return names;
}

// Names are compared without regard to case because LDAP attribute names are case-insensitive: a
// mapping of "givenName" matches a returned "givenname". The first match wins, and a miss gives a
// default-constructed attribute rather than an error.
LdapAttribute DirectoryServerUserSynchronizerUtil::findAttribute(const QList<LdapAttribute>& attributes,
                                                                 const QString& name)
{
    for (const LdapAttribute& attribute : attributes) {
        if (attribute.name.compare(name, Qt::CaseInsensitive) == 0)
            return attribute;
    }
    return LdapAttribute();
}

// Tries ISO, then RFC 2822, then the leading eight characters as yyyyMMdd. For example,
// "19840317000000Z" fails the first two and is cut to "19840317", giving 17 March 1984. Text that
// fits none of them gives a null date.
QDate DirectoryServerUserSynchronizerUtil::dateFromDirectoryValue(const QByteArray& value)
{
    const QString text = QString::fromUtf8(value);
    QDate date = QDate::fromString(text, Qt::ISODate);
    if (!date.isValid())
        date = QDateTime::fromString(text, Qt::RFC2822Date).date();
    if (!date.isValid())
        date = QDate::fromString(QString::fromUtf8(value.left(8)), QStringLiteral("yyyyMMdd"));
    return date.isValid() ? date : QDate();
}

// Returns raw bytes, not text, so binary values such as images survive intact. A missing attribute
// and one without values both give an empty array.
QByteArray DirectoryServerUserSynchronizerUtil::firstValue(const QString& attrName) const
{
    const LdapAttribute attribute = findAttribute(m_attributes, attrName);
    return attribute.values.isEmpty() ? QByteArray() : attribute.values.constFirst();
}

bool DirectoryServerUserSynchronizerUtil::sync()
{
    if (!UserNameInputValidator().validate(m_userName).isValid()) {
        qWarning() << "Can't synchronize User from Directory Server due to unsupported Korvel user name (validation "
                      "failure), userName: "
                   << m_userName;
        return false;
    }
    const User found = m_engine->userEngine()->findUserByUserName(m_userName);
    // Without this check, a directory entry sharing a local user's name would overwrite that
    // user's password hash and properties.
    if (!found.isNull() && !found.properties().isUserFromDirectoryServer()) {
        qWarning() << "Can't synchronize User from Directory Server: a local user of this name is not from the "
                      "Directory Server, userName: "
                   << m_userName;
        return false;
    }
    const User user = createOrUpdateUser(found);
    if (!user.isNull())
        syncPicture(user.userId());
    // The result tells only that the name passed both checks above; it is also true when creation
    // yielded no user and the picture step was skipped.
    return true;
}

User DirectoryServerUserSynchronizerUtil::createOrUpdateUser(const User& found)
{
    // Starting from the stored properties preserves whatever the loop doesn't set, including the
    // directory flag on an existing user.
    UserProperties properties = found.properties();
    const DirectoryFieldMapping& mapping = m_options.fieldMapping();
    for (const UserPropertyKey& key : UserPropertyKey::allValues()) {
        const QString attrName = mapping.attrNameByUserPropertyKey(key);
        if (attrName.isEmpty())
            continue;
        const LdapAttribute attribute = findAttribute(m_attributes, attrName);
        // A mapped attribute that is absent becomes an empty string here, so a value removed from
        // the directory is cleared locally too.
        const QString text = attribute.values.isEmpty() ? QString() : QString::fromUtf8(attribute.values.constFirst());
        switch (key.value()) {
        case UserPropertyKey::Title: properties.setTitle(text); break;
        case UserPropertyKey::FirstName: properties.setFirstName(text); break;
        case UserPropertyKey::MiddleName: properties.setMiddleName(text); break;
        case UserPropertyKey::LastName: properties.setLastName(text); break;
        case UserPropertyKey::Nickname: properties.setNickname(text); break;
        case UserPropertyKey::JobTitle: properties.setJobTitle(text); break;
        case UserPropertyKey::JobDepartment: properties.setJobDepartment(text); break;
        case UserPropertyKey::JobDescription: properties.setJobDescription(text); break;
        case UserPropertyKey::DateOfBirth:
            properties.setDateOfBirth(
                dateFromDirectoryValue(attribute.values.isEmpty() ? QByteArray() : attribute.values.constFirst()));
            break;
        // These three list properties keep every value, whereas the email address below takes just
        // the first: of two mail values, the second is dropped.
        case UserPropertyKey::PhoneNumbers: properties.setPhoneNumbers(attribute.stringValues()); break;
        case UserPropertyKey::SocialProfileUrls: properties.setSocialProfileUrls(attribute.stringValues()); break;
        case UserPropertyKey::PostalAddresses: properties.setPostalAddresses(attribute.stringValues()); break;
        case UserPropertyKey::EmailAddresses: properties.setEmailAddress(text); break;
        default: break; // the picture has its own step; the rest are not the directory's
        }
    }

    UserEngine* users = m_engine->userEngine();
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    if (found.isNull()) {
        qInfo() << "Creating User from Directory Server, userName: " << m_userName;
        properties.setIsUserFromDirectoryServer(true);
        // New accounts start active and without admin rights, with the same timestamp for creation
        // and modification.
        users->createUser(User(users->nextUserId(), m_userName, m_passwordHash, UserStatus::Active, false, properties,
                               now, now));
        // A refused creation leaves nobody (or somebody else) under the name.
        const User created = users->findUserByUserName(m_userName);
        return created.properties().isUserFromDirectoryServer() ? created : User();
    }
    // Skips the write when nothing changed, so repeated runs don't advance the modification time.
    if (found.passwordHash() == m_passwordHash && found.properties() == properties)
        return found;
    // Id, name, status, admin right and creation time come from the stored user, so a sync never
    // changes them; only the hash, properties and modification time are replaced.
    const User updated(found.userId(), found.userName(), m_passwordHash, found.status(), found.isAdmin(), properties,
                       found.createdUtcMillis(), now);
    users->updateUser(updated);
    return updated;
}

void DirectoryServerUserSynchronizerUtil::syncPicture(qint64 userId)
{
    const QString attrName = m_options.fieldMapping().attrNameByUserPropertyKey(UserPropertyKey::UserAvatar);
    // No mapping means pictures aren't managed by the directory, so an existing one stays. A
    // mapped but empty attribute, by contrast, removes it below.
    if (attrName.isEmpty())
        return;
    UserPictureEngine* pictures = m_engine->userPictureEngine();
    const QByteArray imageData = firstValue(attrName);
    if (imageData.isEmpty()) {
        // Deleting what is not there would still announce a deletion on every run.
        if (pictures->userPictureLastModifiedUtcMillisByUserId(userId) != -1)
            pictures->deleteUserPicture(userId);
        return;
    }
    // Identical bytes are not stored again, which keeps repeated runs from rewriting an unchanged
    // picture.
    if (pictures->findUserPictureByUserId(userId).imageData() == imageData)
        return;
    pictures->setUserPicture(userId, imageData, UserPictureProperties());
}
