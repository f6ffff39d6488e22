/*
 * Hides the concrete client behind its interface; the given parent owns it.
 */
#include <ldap/LdapClient.h>

#include <ldap/impl/LDAPClientImpl.h>

LdapClient* LdapClient::create(QObject* parent)
{
    return new ldap_impl::LDAPClientImpl(parent);
}

#include "moc_LdapClient.cpp"
