/*
 * Runs the inherited user-name rules and asks the lookup only about names that pass them, so the
 * lookup never sees an empty or non-ASCII name.
 */
#include "KorvelUserNameInputValidator.h"

#include <qtaux_core/input_validators/UserNameLookup.h>

KorvelUserNameInputValidator::KorvelUserNameInputValidator(const UserNameLookup* lookup, QObject* parent)
    : UserNameInputValidator(parent), m_lookup(lookup)
{
    Q_ASSERT(m_lookup);
}

InputValidationResult KorvelUserNameInputValidator::validate(const QString& text) const
{
    const InputValidationResult result = UserNameInputValidator::validate(text);
    if (!result.isValid())
        return result;
    // A refusal returns the text as typed, a free name its lower-case form.
    if (m_lookup->isUserNameTaken(result.text()))
        return {false, text, QStringLiteral("The \"%1\" username is already taken").arg(text), errorColor()};
    return result;
}
