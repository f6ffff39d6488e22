#pragma once

// User names: 1 to 128 units of printable ASCII without the blank, accepted in lower case.
// One thread, like its base.

#include <qtaux_core/input_validators/AbstractInputValidator.h>

class UserNameInputValidator : public AbstractInputValidator
{
public:
    explicit UserNameInputValidator(QObject* parent = nullptr);

    // After the length rule: the result's text is the input lower-cased (A to Z only) with every
    // unit outside 33..126 left out; the input is valid only when nothing was left out.
    InputValidationResult validate(const QString& text) const override;
    QString hintText() const override;
};
