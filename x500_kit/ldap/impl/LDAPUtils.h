#pragma once

// BER bodies to and from the LDAP records. The readers read outside bytes: they log only where
// noted and give null values for what they cannot read. Stateless; any thread.

#include <asn1/Asn1ArgList.h>
#include <ldap/LdapAttribute.h>
#include <ldap/LdapResult.h>
#include <ldap/LdapSearchResultEntry.h>

namespace ldap_impl
{
namespace LDAPUtils
{
// resultCode, matchedDN, diagnosticMessage; later elements are not looked at. "Wrong args." and
// the null result for anything else.
LdapResult asn1ArgsToLDAPResult(const Asn1ArgList& body);
// The name as text and a SET of the values as octets; the caller wraps the pair in a SEQUENCE.
Asn1ArgList ldapAttributeToAsn1Args(const LdapAttribute& attribute);
// Null when the name or any value cannot be read.
LdapAttribute asn1ArgsToLdapAttribute(const Asn1ArgList& list);
// Null when the DN or any attribute cannot be read; nothing read before a failure survives.
LdapSearchResultEntry asn1ArgsToSearchResultEntry(const Asn1ArgList& body);
}
}
