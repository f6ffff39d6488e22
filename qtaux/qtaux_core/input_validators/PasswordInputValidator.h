#pragma once

// Passwords: 1 to 128 units; with checks enabled also printable ASCII without the blank, and the
// message then rates the password's strength. One thread, like its base.

#include <qtaux_core/input_validators/AbstractInputValidator.h>

class PasswordInputValidator : public AbstractInputValidator
{
public:
    // `checksEnabled` 0 leaves only the length rule; every caller in the server passes 1.
    explicit PasswordInputValidator(int checksEnabled, QObject* parent = nullptr);

    InputValidationResult validate(const QString& text) const override;
    QString hintText() const override;

private:
    int m_checksEnabled;
};
