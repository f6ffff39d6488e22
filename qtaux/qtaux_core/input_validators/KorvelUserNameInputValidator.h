#pragma once

// The validator of new user names in the server: the user-name rules, then a refusal of a name
// that an existing user already has. One thread, like its base.

#include <qtaux_core/input_validators/UserNameInputValidator.h>

class UserNameLookup;

class KorvelUserNameInputValidator : public UserNameInputValidator
{
public:
    // `lookup` is not owned and must outlive the validator; it must not be null.
    explicit KorvelUserNameInputValidator(const UserNameLookup* lookup, QObject* parent = nullptr);

    // The taken-name check asks for the name as the rules accept it (lower case), since that is
    // the name that would be stored; the message quotes the name as typed.
    InputValidationResult validate(const QString& text) const override;

private:
    const UserNameLookup* m_lookup;
};
