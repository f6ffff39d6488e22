#pragma once

// One entry of a search answer: its DN and attributes in the order the server sent them.
// A plain value; the thread of its client.

#include <ldap/LdapAttribute.h>

#include <QList>
#include <QString>

struct LdapSearchResultEntry
{
    bool isNull = true;
    QString objectName;
    QList<LdapAttribute> attributes;
};
