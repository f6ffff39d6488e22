/*
 * Gathers the settings of one search. Negative limits are raised to zero, so a sizeLimit of -5 is
 * held as 0 and 500 stays; scope and alias codes are stored as given.
 */
#include <ldap/LdapSearchParameters.h>

LdapSearchParameters::LdapSearchParameters(const QString& baseObject, const qint32& scope, const qint32& derefAliases,
                                           qint32 sizeLimit, qint32 timeLimit, bool typesOnly,
                                           const QSharedPointer<LdapSearchFilter>& filter, QList<QString> attributes)
    : baseObject(baseObject),
      scope(scope),
      derefAliases(derefAliases),
      sizeLimit(qMax(sizeLimit, 0)),
      timeLimit(qMax(timeLimit, 0)),
      typesOnly(typesOnly),
      filter(filter),
      attributes(std::move(attributes))
{
}
