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

#include <QList>
#include <QString>

class Engine;
class User;

class DirectoryServerUserSynchronizerUtil
{
public:
    // userName is the local name (callers lower-case it); passwordHash is stored as given.
    DirectoryServerUserSynchronizerUtil(Engine* engine, const QString& userName, const QString& passwordHash,
                                        const QList<LdapAttribute>& attributes);
    // With the options already read: a synchronisation run reads them once for all its entries.
    DirectoryServerUserSynchronizerUtil(Engine* engine, const DirectoryServerOptions& options, const QString& userName,
                                        const QString& passwordHash, const QList<LdapAttribute>& attributes);

    // False, logged and with nothing written, for a name the user-name rules refuse or one held
    // by a local account not from the directory; true otherwise (engine refusals are the engine's
    // to log).
    bool sync();

    // attrNameForUserAuth, then every non-empty mapped name in UserPropertyKey order; not
    // de-duplicated.
    static QList<QString> requestedAttributeNames(Engine* engine);
    // The first attribute whose description equals `name` regardless of ASCII case, else null.
    static LdapAttribute findAttribute(const QList<LdapAttribute>& attributes, const QString& name);
    // ISO 8601, else RFC 2822, else the first 8 octets as yyyyMMdd (generalized time); else the
    // null date.
    static QDate dateFromDirectoryValue(const QByteArray& value);

private:
    // The user as written (or found unchanged); null when the engine refused the creation.
    User createOrUpdateUser(const User& found);
    void syncPicture(qint64 userId);
    QByteArray firstValue(const QString& attrName) const;

    Engine* m_engine;
    DirectoryServerOptions m_options;
    QString m_userName;
    QString m_passwordHash;
    QList<LdapAttribute> m_attributes;
};
