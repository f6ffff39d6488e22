/*
 * Filters a user name into its accepted form, lower-case printable ASCII, and reports whether
 * anything had to be dropped. The length rule runs first, on the text as typed, and its failure
 * returns that text unchanged. Otherwise the result carries the filtered text even when the name
 * is refused, so callers must look at validity before using it.
 */
#include "UserNameInputValidator.h"

#include <qtaux_core/input_validators/Language.h>
#include <qtaux_core/input_validators/LocalizedText.h>

namespace
{
const LocalizedText& userNameHint()
{
    static const LocalizedText text{
        {Language::English, "Username must be unique, from %1 to %2 characters long and contain ASCII printable "
                            "characters only."},
        {Language::Russian, "Имя пользователя должно быть уникальным, длиной от %1 до %2 символов и содержать "
                            "только печатные символы ASCII."},
        {Language::Turkish, "Kullanıcı adı benzersiz olmalı, %1 ile %2 karakter uzunluğunda ve yalnızca ASCII "
                            "yazdırılabilir karakterler içermelidir."},
    };
    return text;
}

const LocalizedText& userNameCharacterRule()
{
    static const LocalizedText text{
        {Language::English, "Use ASCII printable characters only"},
        {Language::Russian, "Используйте только печатные символы ASCII"},
        {Language::Turkish, "Sadece ASCII yazdırılabilir karakterler kullanın"},
    };
    return text;
}
}

UserNameInputValidator::UserNameInputValidator(QObject* parent) : AbstractInputValidator(1, 128, parent) {}

InputValidationResult UserNameInputValidator::validate(const QString& text) const
{
    const InputValidationResult lengthResult = AbstractInputValidator::validate(text);
    if (!lengthResult.isValid())
        return lengthResult;

    QString accepted;
    accepted.reserve(text.size());
    bool leftOut = false;
    // "Bob 1" becomes "bob1" but is invalid because the blank was dropped; "Bob1" gives the same
    // text and is valid. A text of blanks alone passes the length rule and ends up empty and
    // invalid.
    for (const QChar unit : text) {
        const char16_t u = unit.unicode();
        if (u < 33 || u > 126) {
            leftOut = true;
            continue;
        }
        // Only A to Z are shifted, by plain arithmetic, so the outcome does not depend on the
        // locale.
        accepted.append(u >= u'A' && u <= u'Z' ? QChar(u - u'A' + u'a') : unit);
    }
    return {!leftOut, accepted, leftOut ? userNameCharacterRule().text() : QString(), errorColor()};
}

QString UserNameInputValidator::hintText() const
{
    return userNameHint().text().arg(minLength()).arg(maxLength());
}
