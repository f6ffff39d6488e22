/*
 * Encodes a filter by the choice number its constructor stored, which is also the context tag and
 * makes the static_cast valid: equality gives tag 3 around two octet strings, presence tag 7
 * directly on the attribute description.
 */
#include <ldap/LdapSearchFilter.h>

void LdapSearchFilter::appendTo(Asn1ArgList* list) const
{
    switch (m_choice) {
    case LdapSearchEqualityMatchFilter::Choice: {
        const auto& filter = static_cast<const LdapSearchEqualityMatchFilter&>(*this);
        Asn1ArgList assertion;
        assertion.appendOctetString(filter.attributeDesc());
        assertion.appendOctetString(filter.assertionValue());
        list->appendContextSpecific(LdapSearchEqualityMatchFilter::Choice, assertion);
        break;
    }
    case LdapSearchPresentFilter::Choice:
        list->appendContextSpecific(LdapSearchPresentFilter::Choice,
                                    static_cast<const LdapSearchPresentFilter&>(*this).attributeDesc());
        break;
    default:
        break;
    }
}
