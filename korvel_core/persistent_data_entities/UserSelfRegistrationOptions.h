#pragma once

// Whether users may register themselves, and whether their e-mail address must be verified then.
// Stored as the data of a server property.
// A plain value; any thread may use its own copy.

#include <QByteArray>
#include <QString>

class UserSelfRegistrationOptions
{
public:
    // The null record.
    UserSelfRegistrationOptions() = default;
    UserSelfRegistrationOptions(bool isUserSelfRegistrationEnabled, bool isEmailVerificationRequired)
        : m_isNull(false),
          m_isUserSelfRegistrationEnabled(isUserSelfRegistrationEnabled),
          m_isEmailVerificationRequired(isEmailVerificationRequired)
    {
    }

    // Self-registration off, no verification.
    static const UserSelfRegistrationOptions& defaultOptions();

    bool isNull() const { return m_isNull; }
    bool isUserSelfRegistrationEnabled() const { return m_isUserSelfRegistrationEnabled; }
    bool isEmailVerificationRequired() const { return m_isEmailVerificationRequired; }

    // Damaged or empty bytes give the null record after a critical log line.
    static UserSelfRegistrationOptions fromByteArray(const QByteArray& bytes);
    // The null record too is written as its fields.
    QByteArray toByteArray() const;

    QString toString() const;

    friend bool operator==(const UserSelfRegistrationOptions&, const UserSelfRegistrationOptions&) = default;

private:
    bool m_isNull = true;
    bool m_isUserSelfRegistrationEnabled = false;
    bool m_isEmailVerificationRequired = false;
};
