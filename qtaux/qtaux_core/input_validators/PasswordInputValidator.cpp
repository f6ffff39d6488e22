/*
 * Adds a character rule and a strength rating to the length rule. The checks run in order and the
 * first failure decides the message; a text that passes them all is valid whatever its rating,
 * which only fills the message and colour. The tables here have no German, French or Chinese
 * texts, so those languages get English here but their own wording for length errors.
 */
#include "PasswordInputValidator.h"

#include <qtaux_core/input_validators/Language.h>
#include <qtaux_core/input_validators/LocalizedText.h>
#include <qtaux_core/input_validators/PasswordStrength.h>

#include <algorithm>

namespace
{
const LocalizedText& passwordHint()
{
    static const LocalizedText text{
        {Language::English, "Password must be from %1 to %2 characters long. It should be mix of upper and lower "
                            "case Latin letters, numbers and special characters."},
        {Language::Russian, "Пароль должен быть длиной от %1 до %2 символов. Он должен состоять из заглавных и "
                            "строчных латинских букв, цифр и специальных символов."},
        {Language::Turkish, "Şifre %1 ile %2 karakter uzunluğunda olmalıdır. Büyük ve küçük Latin harfleri, "
                            "rakamlar ve özel karakterlerin karışımını içermelidir."},
    };
    return text;
}

const LocalizedText& passwordCharacterRule()
{
    static const LocalizedText text{
        {Language::English, "Use Latin letters, numbers and special characters"},
        {Language::Russian, "Используйте латинские буквы, цифры и специальные символы"},
        {Language::Turkish, "Latin harfleri, rakamlar ve özel karakterler kullanın"},
    };
    return text;
}

const LocalizedText& strengthLabel()
{
    static const LocalizedText text{
        {Language::English, "Strength"},
        {Language::Russian, "Надежность"},
        {Language::Turkish, "Dayanıklılık"},
    };
    return text;
}
}

PasswordInputValidator::PasswordInputValidator(int checksEnabled, QObject* parent)
    : AbstractInputValidator(1, 128, parent), m_checksEnabled(checksEnabled)
{
}

InputValidationResult PasswordInputValidator::validate(const QString& text) const
{
    const InputValidationResult lengthResult = AbstractInputValidator::validate(text);
    // With checks off, a text of valid length returns here with an empty message and no rating.
    // Empty texts also end here, because the minimum is 1.
    if (m_checksEnabled == 0 || !lengthResult.isValid())
        return lengthResult;

    // The range leaves out the blank (32) and the delete character (127) as well as everything
    // beyond ASCII.
    const bool printableAscii =
        std::all_of(text.cbegin(), text.cend(), [](QChar unit) { return unit.unicode() >= 33 && unit.unicode() <= 126; });
    if (!printableAscii)
        return {false, text, passwordCharacterRule().text(), errorColor()};
    const PasswordStrength strength = PasswordStrength::fromPassword(text);
    // "Passw0rd" gives "Strength: Weak" in English, shown in the colour of that level.
    return {true, text, strengthLabel().text() + QStringLiteral(": ") + strength.localizedName(), strength.color()};
}

QString PasswordInputValidator::hintText() const
{
    return passwordHint().text().arg(minLength()).arg(maxLength());
}
