/*
 * Turns received numbers into result codes and codes into text. A number outside the table, such
 * as 9, is refused, so callers check the return value before using `out`.
 */
#include <ldap/LdapResultCode.h>

KORVEL_ENUMERATION_DEFINITIONS(LdapResultCode, "Unexpected value:", LdapResultCode::Other)

bool LdapResultCode::fromInt(int intValue, LdapResultCode* out)
{
    if (!enumeration_impl::find(s_entries, intValue)) {
        qCritical() << "Unexpected value:" << intValue;
        return false;
    }
    *out = LdapResultCode(static_cast<Value>(intValue));
    return true;
}

QString LdapResultCode::toString() const
{
    return name() + QStringLiteral(" (") + QString::number(intValue()) + QLatin1Char(')');
}
