#pragma once

// One LDAPResult: result code, matched DN and diagnostic message; referrals are not kept.
// A plain value; any thread.

#include <ldap/LdapResultCode.h>

#include <QString>

class LdapResult
{
public:
    // The null result: code Other and two empty texts.
    LdapResult() = default;
    LdapResult(LdapResultCode code, const QString& dn, const QString& diagnosticMessage);

    bool isNull() const { return m_isNull; }
    LdapResultCode code() const { return m_code; }
    const QString& dn() const { return m_dn; }
    const QString& diagnosticMessage() const { return m_diagnosticMessage; }

    // "m_code=InvalidCredentials (49), m_dn=..., m_diagnosticMessage=...".
    QString toString() const;

private:
    bool m_isNull = true;
    LdapResultCode m_code = LdapResultCode::Other;
    QString m_dn;
    QString m_diagnosticMessage;
};
