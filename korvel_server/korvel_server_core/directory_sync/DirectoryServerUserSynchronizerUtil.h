#pragma once

// Turns one directory entry into one local user: checks the name, creates the user or updates the
// existing one from the entry's attributes through the options' field mapping, and brings the
// user's picture in line with the mapped picture attribute. A short-lived value: build it, call
// sync() once, drop it. Also names the attributes the searches ask for.
//
// Only users made from the directory are written: a name held by a local account without the
// directory mark (an administrator's, say) is refused, so a directory entry can never take such
// an account over. Attribute descriptions compare without regard to ASCII case, as LDAP's do.
// Main thread only; every engine write announces its event before sync() returns.

#include <ldap/LdapAttribute.h>
#include <persistent_data_entities/DirectoryServerOptions.h>
#include <persistent_data_entities/UserPropertyKey.h>
#include <qtaux_core/input_validators/UserNameInputValidator.h>

#include <QDate>
#include <QList>
#include <QString>

#include <memory>
#include <utility>

class Engine;
class User;
class UserProperties;

class DirectoryServerUserSynchronizerUtil
{
public:
    // What every sync of one synchronisation run reads alike, read once for the run: the mapped
    // profile fields, the picture attribute, and whether any user had a picture when it began
    // (pictures are not cached, so a run over users without any skips one query per user).
    class Context
    {
    public:
        Context(Engine* engine, const DirectoryServerOptions& options);

    private:
        friend class DirectoryServerUserSynchronizerUtil;
        Engine* m_engine;
        // The non-empty mapped names in UserPropertyKey order, the picture's left out.
        QList<std::pair<UserPropertyKey, QString>> m_fields;
        QString m_pictureAttrName;
        bool m_anyUserHadPicture;
        UserNameInputValidator m_validator;
    };

    // userName is the local name (callers lower-case it); passwordHash is stored as given.
    DirectoryServerUserSynchronizerUtil(Engine* engine, const QString& userName, const QString& passwordHash,
                                        const QList<LdapAttribute>& attributes);
    DirectoryServerUserSynchronizerUtil(std::shared_ptr<const Context> context, const QString& userName,
                                        const QString& passwordHash, const QList<LdapAttribute>& attributes);

    // False, logged and with nothing written, for a name the user-name rules refuse or one held
    // by a local account not from the directory; true otherwise (engine refusals are the engine's
    // to log).
    bool sync();
    // The same with the user already looked up under the name (the null user when none).
    bool sync(const User& found);

    // attrNameForUserAuth, then every non-empty mapped name in UserPropertyKey order; not
    // de-duplicated.
    static QList<QString> requestedAttributeNames(Engine* engine);
    // The first attribute whose description equals `name` regardless of ASCII case, else null.
    static LdapAttribute findAttribute(const QList<LdapAttribute>& attributes, const QString& name);
    // The same without a copy; null when none matches.
    static const LdapAttribute* attributeNamed(const QList<LdapAttribute>& attributes, QStringView name);
    // ISO 8601, else RFC 2822, else the first 8 octets as yyyyMMdd (generalized time); else the
    // null date.
    static QDate dateFromDirectoryValue(const QByteArray& value);

private:
    // The id of the user as written (or found unchanged); -1 when the engine refused the creation.
    qint64 createOrUpdateUser(const User& found);
    // Whether building the profile from the entry would give `current` again; decided without
    // building it, as nearly every entry of a run is unchanged.
    bool isProfileUnchanged(const UserProperties& current) const;
    void syncPicture(qint64 userId, bool isNewUser);

    std::shared_ptr<const Context> m_context;
    QString m_userName;
    QString m_passwordHash;
    QList<LdapAttribute> m_attributes;
};
