#pragma once

// What a search asks for. A plain value; the filter is shared with the request built from it.
// The thread of its client.

#include <ldap/LdapSearchFilter.h>

#include <QList>
#include <QSharedPointer>
#include <QString>

struct LdapSearchScope
{
    enum Value : qint32 { BaseObject = 0, SingleLevel = 1, WholeSubtree = 2 };
};

struct LdapDerefAliases
{
    enum Value : qint32 { NeverDerefAliases = 0, DerefInSearching = 1, DerefFindingBaseObj = 2, DerefAlways = 3 };
};

class LdapSearchParameters
{
public:
    // Negative limits are held as 0 (no limit).
    LdapSearchParameters(const QString& baseObject, const qint32& scope, const qint32& derefAliases,
                         qint32 sizeLimit, qint32 timeLimit, bool typesOnly,
                         const QSharedPointer<LdapSearchFilter>& filter, QList<QString> attributes);

    QString baseObject;
    qint32 scope;
    qint32 derefAliases;
    // Entries and seconds; 0 is no limit.
    qint32 sizeLimit;
    qint32 timeLimit;
    bool typesOnly;
    QSharedPointer<LdapSearchFilter> filter;
    QList<QString> attributes;
};
