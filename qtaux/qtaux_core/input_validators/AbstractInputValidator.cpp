/*
 * Checks a text against two inclusive length bounds and words the outcome in the current language.
 * The bounds are fixed at construction, and the three message tables are built on first use and
 * then shared by all validators. Subclasses call validate first and add their own rules only when
 * it succeeds.
 */
#include "AbstractInputValidator.h"

#include <qtaux_core/input_validators/Language.h>
#include <qtaux_core/input_validators/LocalizedText.h>

namespace
{
const LocalizedText& lengthHint()
{
    static const LocalizedText text{
        {Language::English, "The field must be from %1 to %2 characters long."},
        {Language::German, "Das Feld muss zwischen %1 und %2 Zeichen lang sein."},
        {Language::French, "Le champ doit contenir entre %1 et %2 \u200B\u200Bcaractères."},
        {Language::Russian, "Поле должно иметь длину от %1 до %2 символов."},
        {Language::Turkish, "Alan %1 ile %2 karakter uzunluğunda olmalıdır."},
        {Language::Chinese, "该字段的长度必须为 %1 到 %2 个字符。"},
    };
    return text;
}

const LocalizedText& tooShort()
{
    static const LocalizedText text{
        {Language::English, "Must be min %1 character(s) long"},
        {Language::German, "Muss mindestens %1 Zeichen lang sein"},
        {Language::French, "Doit comporter au moins %1 caractères"},
        {Language::Russian, "Должно быть не менее %1 символов"},
        {Language::Turkish, "En az %1 karakter uzunluğunda olmalıdır"},
        {Language::Chinese, "长度必须至少为 %1 个字符"},
    };
    return text;
}

const LocalizedText& tooLong()
{
    static const LocalizedText text{
        {Language::English, "Must be max %1 character(s) long"},
        {Language::German, "Darf maximal %1 Zeichen lang sein"},
        {Language::French, "Doit contenir au maximum %1 caractère(s)"},
        {Language::Russian, "Должно быть не более %1 символов"},
        {Language::Turkish, "En fazla %1 karakter uzunluğunda olmalıdır"},
        {Language::Chinese, "长度不得超过 %1 个字符"},
    };
    return text;
}
}

AbstractInputValidator::AbstractInputValidator(int minLength, int maxLength, QObject* parent)
    : QObject(parent), m_minLength(minLength), m_maxLength(maxLength)
{
}

QString AbstractInputValidator::errorColor()
{
    return QStringLiteral("#ff0000");
}

// With bounds 1 and 128, an empty text is refused with "Must be min 1 character(s) long" and one
// of 129 units with "Must be max 128 character(s) long". A character outside the Basic
// Multilingual Plane counts as two units.
InputValidationResult AbstractInputValidator::validate(const QString& text) const
{
    if (text.size() < m_minLength)
        return {false, text, tooShort().text().arg(m_minLength), errorColor()};
    if (text.size() > m_maxLength)
        return {false, text, tooLong().text().arg(m_maxLength), errorColor()};
    // The colour is filled in even on success, where the empty message leaves nothing to show in
    // it.
    return {true, text, QString(), errorColor()};
}

QString AbstractInputValidator::hintText() const
{
    // Each arg call replaces the lowest-numbered placeholder left, so the minimum must be passed
    // first.
    return lengthHint().text().arg(m_minLength).arg(m_maxLength);
}
