/*
 * Applies one directory entry to one local user and writes through the engine only where something
 * differs. sync() looks the user up and checks the name, createOrUpdateUser() then settles the
 * profile and yields the user id, and syncPicture() comes last because it needs that id. The field
 * mapping sits in a Context that several instances can share. The stored profile is first compared
 * with the raw UTF-8 values, and a new profile is built only when that finds a difference. A
 * mapped attribute missing from the entry counts as an empty value, while unmapped fields keep
 * what they hold.
 */
#include "DirectoryServerUserSynchronizerUtil.h"

#include <engine/Engine.h>
#include <engine/ServerPropertyEngine.h>
#include <engine/UserEngine.h>
#include <engine/UserPictureEngine.h>
#include <persistent_data_entities/User.h>
#include <persistent_data_entities/UserPicture.h>
#include <persistent_data_entities/UserPictureProperties.h>

#include <QDateTime>
#include <QDebug>

namespace
{
// Returns a reference so that large values such as pictures are not copied. It points into the
// attribute, or to the static empty array when there is no value, so it must not outlive the
// attribute list.
const QByteArray& firstValueOf(const LdapAttribute* attribute)
{
    static const QByteArray none;
    return !attribute || attribute->values.isEmpty() ? none : attribute->values.constFirst();
}

QList<QString> stringValuesOf(const LdapAttribute* attribute)
{
    // No attribute gives an empty list, which empties the mapped list field when the profile is
    // built.
    return attribute ? attribute->stringValues() : QList<QString>();
}

// Folds only A to Z: 'M' (0x4D) becomes 'm' (0x6D) by adding 0x20, while accented letters in
// different cases stay different.
bool equalsIgnoringAsciiCase(QStringView a, QStringView b)
{
    // Equal lengths let one index serve both views below.
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        char16_t x = a[i].unicode();
        char16_t y = b[i].unicode();
        if (x >= u'A' && x <= u'Z')
            x += u'a' - u'A';
        if (y >= u'A' && y <= u'Z')
            y += u'a' - u'A';
        if (x != y)
            return false;
    }
    return true;
}

// As QString::fromUtf8(value) == text, without making the text; ASCII, the usual case, unit by unit.
bool sameText(const QString& text, const QByteArray& value)
{
    const qsizetype size = value.size();
    // ASCII takes one byte and one UTF-16 unit per character, so only equal sizes can use the
    // quick path. "Zoë" has 3 units but 4 bytes and goes straight to the decoding comparison.
    if (text.size() == size) {
        // constData, unlike utf16, never reallocates a null or raw string.
        const QChar* units = text.constData();
        qsizetype i = 0;
        for (; i < size && uchar(value[i]) < 0x80; ++i) {
            if (units[i].unicode() != uchar(value[i]))
                return false;
        }
        // True for pure ASCII and for two empty texts. A byte of 0x80 or more stops the loop early
        // and leaves the decision to the decoding comparison.
        if (i == size)
            return true;
    }
    return QAnyStringView::equal(text, QUtf8StringView(value.constData(), size));
}

// Order counts: the same values in another order are a change. A missing attribute matches an
// empty list.
bool sameTexts(const QStringList& texts, const LdapAttribute* attribute)
{
    const qsizetype count = attribute ? attribute->values.size() : 0;
    if (texts.size() != count)
        return false;
    for (qsizetype i = 0; i < count; ++i) {
        if (!sameText(texts.at(i), attribute->values.at(i)))
            return false;
    }
    return true;
}
}

// m_pictureAttrName must stay declared before m_anyUserHadPicture, whose initialiser reads it.
// With no picture attribute mapped, the pictures are not counted; the flag is then true but never
// consulted, as syncPicture() returns before reaching it.
DirectoryServerUserSynchronizerUtil::Context::Context(Engine* engine, const DirectoryServerOptions& options)
    : m_engine(engine)
    , m_pictureAttrName(options.fieldMapping().attrNameByUserPropertyKey(UserPropertyKey::UserAvatar))
    , m_anyUserHadPicture(m_pictureAttrName.isEmpty() || engine->userPictureEngine()->userPictureCount() > 0)
{
    for (const UserPropertyKey& key : UserPropertyKey::allValues()) {
        const QString name = options.fieldMapping().attrNameByUserPropertyKey(key);
        // The picture is written through UserPictureEngine and not as part of the profile, so
        // syncPicture() handles it apart from these fields.
        if (!name.isEmpty() && key != UserPropertyKey::UserAvatar)
            m_fields.append({key, name});
    }
}

// Reads the directory options again for each instance; a caller with many entries saves that by
// sharing one Context.
DirectoryServerUserSynchronizerUtil::DirectoryServerUserSynchronizerUtil(Engine* engine, const QString& userName,
                                                                         const QString& passwordHash,
                                                                         const QList<LdapAttribute>& attributes)
    : DirectoryServerUserSynchronizerUtil(
          std::make_shared<const Context>(engine, engine->serverPropertyEngine()->directoryServerOptions()), userName,
          passwordHash, attributes)
{
}

DirectoryServerUserSynchronizerUtil::DirectoryServerUserSynchronizerUtil(std::shared_ptr<const Context> context,
                                                                         const QString& userName,
                                                                         const QString& passwordHash,
                                                                         const QList<LdapAttribute>& attributes)
    : m_context(std::move(context)), m_userName(userName), m_passwordHash(passwordHash), m_attributes(attributes)
{
}

QList<QString> DirectoryServerUserSynchronizerUtil::requestedAttributeNames(Engine* engine)
{
    const DirectoryServerOptions options = engine->serverPropertyEngine()->directoryServerOptions();
    QList<QString> names{options.attrNameForUserAuth()};
    for (const UserPropertyKey& key : UserPropertyKey::allValues()) {
        const QString name = options.fieldMapping().attrNameByUserPropertyKey(key);
        // An unmapped property has an empty name, which is no attribute to ask for.
        if (!name.isEmpty())
            names.append(name);
    }
    return names;
}

// The pointer leads into the list passed in, so that list must outlive it and stay unmodified; a
// temporary list would leave it dangling.
const LdapAttribute* DirectoryServerUserSynchronizerUtil::attributeNamed(const QList<LdapAttribute>& attributes,
                                                                         QStringView name)
{
    // Descriptions are ASCII (RFC 4512); other characters must match exactly.
    for (const LdapAttribute& attribute : attributes) {
        if (equalsIgnoringAsciiCase(attribute.name, name))
            return &attribute;
    }
    return nullptr;
}

LdapAttribute DirectoryServerUserSynchronizerUtil::findAttribute(const QList<LdapAttribute>& attributes,
                                                                 const QString& name)
{
    const LdapAttribute* attribute = attributeNamed(attributes, name);
    return attribute ? *attribute : LdapAttribute();
}

// Tries the strictest reading first. "19840229120000Z" is neither ISO 8601 with dashes nor RFC
// 2822, so its first 8 octets, "19840229", give 29 February 1984. An empty value fails all three
// and gives the null date.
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

bool DirectoryServerUserSynchronizerUtil::sync()
{
    return sync(m_context->m_engine->userEngine()->findUserByUserName(m_userName));
}

// The caller must pass the user stored under m_userName: the two names are not compared here, and
// an update keeps the name in `found`.
bool DirectoryServerUserSynchronizerUtil::sync(const User& found)
{
    if (!m_context->m_validator.validate(m_userName).isValid()) {
        qWarning() << "Can't synchronize User from Directory Server due to unsupported Korvel user name (validation "
                      "failure), userName: "
                   << m_userName;
        return false;
    }
    // The null user passes this check and leads to a creation.
    if (!found.isNull() && !found.properties().isUserFromDirectoryServer()) {
        qWarning() << "Can't synchronize User from Directory Server: a local user of this name is not from the "
                      "Directory Server, userName: "
                   << m_userName;
        return false;
    }
    // A refused creation gives -1, which leaves no user to attach a picture to; the result is
    // still true.
    const qint64 userId = createOrUpdateUser(found);
    if (userId > 0)
        syncPicture(userId, found.isNull());
    return true;
}

// Must mirror the switch in createOrUpdateUser(). A field handled only there would compare as
// unchanged here, and a change to it alone would never be written.
bool DirectoryServerUserSynchronizerUtil::isProfileUnchanged(const UserProperties& current) const
{
    for (const auto& [key, attrName] : m_context->m_fields) {
        const LdapAttribute* attribute = attributeNamed(m_attributes, attrName);
        const QByteArray& first = firstValueOf(attribute);
        // Stays true for keys without a case, as createOrUpdateUser() does not write those either.
        bool same = true;
        switch (key.value()) {
        case UserPropertyKey::Title: same = sameText(current.title(), first); break;
        case UserPropertyKey::FirstName: same = sameText(current.firstName(), first); break;
        case UserPropertyKey::MiddleName: same = sameText(current.middleName(), first); break;
        case UserPropertyKey::LastName: same = sameText(current.lastName(), first); break;
        case UserPropertyKey::Nickname: same = sameText(current.nickname(), first); break;
        case UserPropertyKey::JobTitle: same = sameText(current.jobTitle(), first); break;
        case UserPropertyKey::JobDepartment: same = sameText(current.jobDepartment(), first); break;
        case UserPropertyKey::JobDescription: same = sameText(current.jobDescription(), first); break;
        case UserPropertyKey::DateOfBirth: same = current.dateOfBirth() == dateFromDirectoryValue(first); break;
        case UserPropertyKey::PhoneNumbers: same = sameTexts(current.phoneNumbers(), attribute); break;
        case UserPropertyKey::SocialProfileUrls: same = sameTexts(current.socialProfileUrls(), attribute); break;
        case UserPropertyKey::PostalAddresses: same = sameTexts(current.postalAddresses(), attribute); break;
        case UserPropertyKey::EmailAddresses:
            // The directory supplies one address, so a stored list of none or several counts as
            // changed. That costs only a profile build, since createOrUpdateUser() compares the
            // whole properties again before it writes.
            same = current.emailAddresses().size() == 1 && sameText(current.emailAddresses().constFirst(), first);
            break;
        default: break;
        }
        if (!same)
            return false;
    }
    return true;
}

qint64 DirectoryServerUserSynchronizerUtil::createOrUpdateUser(const User& found)
{
    // The password hash is not part of the profile, so it is compared separately; a new hash alone
    // is enough for an update.
    if (!found.isNull() && found.passwordHash() == m_passwordHash && isProfileUnchanged(found.properties()))
        return found.userId();
    // Starting from the stored properties keeps whatever the mapping does not cover.
    UserProperties properties = found.properties();
    for (const auto& [key, attrName] : m_context->m_fields) {
        const LdapAttribute* attribute = attributeNamed(m_attributes, attrName);
        const QByteArray& first = firstValueOf(attribute);
        switch (key.value()) {
        case UserPropertyKey::Title: properties.setTitle(QString::fromUtf8(first)); break;
        case UserPropertyKey::FirstName: properties.setFirstName(QString::fromUtf8(first)); break;
        case UserPropertyKey::MiddleName: properties.setMiddleName(QString::fromUtf8(first)); break;
        case UserPropertyKey::LastName: properties.setLastName(QString::fromUtf8(first)); break;
        case UserPropertyKey::Nickname: properties.setNickname(QString::fromUtf8(first)); break;
        case UserPropertyKey::JobTitle: properties.setJobTitle(QString::fromUtf8(first)); break;
        case UserPropertyKey::JobDepartment: properties.setJobDepartment(QString::fromUtf8(first)); break;
        case UserPropertyKey::JobDescription: properties.setJobDescription(QString::fromUtf8(first)); break;
        case UserPropertyKey::DateOfBirth: properties.setDateOfBirth(dateFromDirectoryValue(first)); break;
        case UserPropertyKey::PhoneNumbers: properties.setPhoneNumbers(stringValuesOf(attribute)); break;
        case UserPropertyKey::SocialProfileUrls: properties.setSocialProfileUrls(stringValuesOf(attribute)); break;
        case UserPropertyKey::PostalAddresses: properties.setPostalAddresses(stringValuesOf(attribute)); break;
        case UserPropertyKey::EmailAddresses: properties.setEmailAddress(QString::fromUtf8(first)); break;
        default: break; // the rest are not the directory's
        }
    }

    UserEngine* users = m_context->m_engine->userEngine();
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    if (found.isNull()) {
        qInfo() << "Creating User from Directory Server, userName: " << m_userName;
        // Set before the creation because the check after it, and sync() in later runs, accept
        // only users with this mark.
        properties.setIsUserFromDirectoryServer(true);
        users->createUser(User(users->nextUserId(), m_userName, m_passwordHash, UserStatus::Active, false, properties,
                               now, now));
        // A refused creation leaves nobody (or somebody else) under the name.
        const User created = users->findUserByUserName(m_userName);
        // The id comes from the user read back, not from the one requested, so a refusal is
        // noticed.
        return created.properties().isUserFromDirectoryServer() ? created.userId() : -1;
    }
    // Catches what isProfileUnchanged() reported as different although the built profile is equal,
    // so no needless update is written or announced.
    if (found.passwordHash() == m_passwordHash && found.properties() == properties)
        return found.userId();
    // Status, administrator flag and creation time are carried over, so a suspended user stays
    // suspended even when the directory still lists it.
    users->updateUser(User(found.userId(), found.userName(), m_passwordHash, found.status(), found.isAdmin(), properties,
                           found.createdUtcMillis(), now));
    return found.userId();
}

void DirectoryServerUserSynchronizerUtil::syncPicture(qint64 userId, bool isNewUser)
{
    const QString& attrName = m_context->m_pictureAttrName;
    if (attrName.isEmpty())
        return;
    UserPictureEngine* pictures = m_context->m_engine->userPictureEngine();
    const QByteArray& imageData = firstValueOf(attributeNamed(m_attributes, attrName));
    // An empty value is treated like a missing attribute: the user should have no picture. The two
    // cheap flags come first so that the query per user is made only when a picture could exist.
    if (imageData.isEmpty()) {
        // Deleting what is not there would still announce a deletion on every run.
        if (!isNewUser && m_context->m_anyUserHadPicture && pictures->userPictureLastModifiedUtcMillisByUserId(userId) != -1)
            pictures->deleteUserPicture(userId);
        return;
    }
    // Compares the bytes themselves, so an unchanged picture is not stored again on each run.
    if (pictures->findUserPictureByUserId(userId).imageData() == imageData)
        return;
    pictures->setUserPicture(userId, imageData, UserPictureProperties());
}
