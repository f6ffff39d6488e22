/*
 * Decodes an attribute's raw octets into text, leaving the stored values untouched.
 */
#include <ldap/LdapAttribute.h>

QList<QString> LdapAttribute::stringValues() const
{
    QList<QString> texts;
    texts.reserve(values.size());
    for (const QByteArray& value : values)
        texts.append(QString::fromUtf8(value));
    return texts;
}
