#pragma once

// One change of a modify request: the operation code, written unchanged, and its attribute.
// A plain value; the thread of its client.

#include <ldap/LdapAttribute.h>

struct LdapModifyOption
{
    enum Operation : qint32 { Add = 0, Delete = 1, Replace = 2 };

    bool isNull = true;
    qint32 operation = Add;
    LdapAttribute attribute;
};
