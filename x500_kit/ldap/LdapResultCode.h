#pragma once

// The result codes of an LDAPResult (RFC 4511 4.1.9), one octet. A plain value; any thread.

#include <qtaux_core/misc/Enumeration.h>

#define KORVEL_LDAP_RESULT_CODE_VALUES(X)                                                          \
    X(Success, 0) X(OperationsError, 1) X(ProtocolError, 2) X(TimeLimitExceeded, 3)                \
    X(SizeLimitExceeded, 4) X(CompareFalse, 5) X(CompareTrue, 6) X(AuthMethodNotSupported, 7)      \
    X(StrongerAuthRequired, 8) X(Referral, 10) X(AdminLimitExceeded, 11)                           \
    X(UnavailableCriticalExtension, 12) X(ConfidentialityRequired, 13) X(SaslBindInProgress, 14)   \
    X(NoSuchAttribute, 16) X(UndefinedAttributeType, 17) X(InappropriateMatching, 18)              \
    X(ConstraintViolation, 19) X(AttributeOrValueExists, 20) X(InvalidAttributeSyntax, 21)         \
    X(NoSuchObject, 32) X(AliasProblem, 33) X(InvalidDNSyntax, 34)                                 \
    X(AliasDereferencingProblem, 36) X(InappropriateAuthentication, 48) X(InvalidCredentials, 49)  \
    X(InsufficientAccessRights, 50) X(Busy, 51) X(Unavailable, 52) X(UnwillingToPerform, 53)       \
    X(LoopDetect, 54) X(NamingViolation, 64) X(ObjectClassViolation, 65)                           \
    X(NotAllowedOnNonLeaf, 66) X(NotAllowedOnRDN, 67) X(EntryAlreadyExists, 68)                    \
    X(ObjectClassModsProhibited, 69) X(AffectsMultipleDSAs, 71) X(Other, 80)

class LdapResultCode
{
    KORVEL_ENUMERATION(LdapResultCode, quint8, KORVEL_LDAP_RESULT_CODE_VALUES)

    // True and `*out` set for a code of the table; any other number is logged, `*out` untouched.
    static bool fromInt(int intValue, LdapResultCode* out);
    // The name, " (", the number and ")": InvalidCredentials (49).
    QString toString() const;
};
