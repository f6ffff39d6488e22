/*
 * Rates a password by estimating its bits from its length and the character classes it uses, then
 * turns the level into a name, colour or translated label through one table. The level number is
 * the index into that table, so the lookups check the range first and fall back for a number
 * outside it.
 */
#include "PasswordStrength.h"

#include <qtaux_core/input_validators/Language.h>
#include <qtaux_core/input_validators/LocalizedText.h>

#include <QDebug>

#include <array>
#include <cmath>

namespace
{
struct Level
{
    const char* name;
    const char* color;
    const char* english;
    const char* russian;
    const char* turkish;
};

// The order must follow the Value enumerators, 0 to 5, since rows are found by position.
constexpr std::array<Level, 6> kLevels{{
    {"Unacceptable", "#ff0000", "Unacceptable", "Неприемлемый", "Kabul edilemez"},
    {"VeryWeak", "#ff8000", "Very weak", "Очень слабый", "Çok zayıf"},
    {"Weak", "#ffb000", "Weak", "Слабый", "Zayıf"},
    {"Reasonable", "#d8d800", "Reasonable", "Средний", "Makul"},
    {"Strong", "#a8f000", "Strong", "Сильный", "Güçlü"},
    {"VeryStrong", "#00e000", "Very strong", "Очень сильный", "Çok güçlü"},
}};

bool inTable(int value)
{
    return value >= 0 && value < int(kLevels.size());
}

// The value must be inside the table; localizedName checks this before calling. The list is built
// once, in table order.
const LocalizedText& localizedLevelName(int value)
{
    static const QList<LocalizedText> texts = [] {
        QList<LocalizedText> list;
        for (const Level& level : kLevels) {
            list.append(LocalizedText{
                {Language::English, level.english}, {Language::Russian, level.russian}, {Language::Turkish, level.turkish}});
        }
        return list;
    }();
    return texts.at(value);
}

// Size of the pool of characters the password draws from: each class used counts once.
int poolSize(const QString& collapsed)
{
    bool digit = false, upper = false, lower = false, punctuation = false;
    for (const QChar unit : collapsed) {
        const char16_t u = unit.unicode();
        if (u >= u'0' && u <= u'9')
            digit = true;
        else if (u >= u'A' && u <= u'Z')
            upper = true;
        else if (u >= u'a' && u <= u'z')
            lower = true;
        else if (u >= 33 && u <= 126)
            punctuation = true;
    }
    // "Pasw0rd" uses digits, upper and lower case, giving 10 + 26 + 26 = 62. The 32 is the number
    // of ASCII punctuation characters.
    return (digit ? 10 : 0) + (upper ? 26 : 0) + (lower ? 26 : 0) + (punctuation ? 32 : 0);
}
}

PasswordStrength PasswordStrength::fromInt(int value)
{
    if (inTable(value))
        return PasswordStrength(static_cast<Value>(value));
    qCritical() << "Unexpected value:" << value;
    return Unacceptable;
}

PasswordStrength PasswordStrength::fromPassword(const QString& password)
{
    QString collapsed;
    collapsed.reserve(password.size());
    for (const QChar unit : password) {
        // Only neighbours are compared, so "aaab" becomes "ab" while "abab" keeps all four units.
        if (collapsed.isEmpty() || collapsed.back() != unit)
            collapsed.append(unit);
    }
    // This is length times log2 of the pool. "Passw0rd" collapses to 7 units from a pool of 62,
    // about 41.7 bits, so the level is 2.78 and is cut to 2, Weak.
    const double bits = std::log(std::pow(double(poolSize(collapsed)), double(collapsed.size()))) / std::log(2.0);
    // No units of any class give minus infinity bits, an empty text 0: both rate as the lowest level.
    const double level = bits / 15;
    if (!(level >= 1))
        return VeryWeak;
    // The cap is tested before the conversion because a very long text can overflow pow to
    // infinity, which has no int value.
    return fromInt(level >= 5 ? 5 : int(level));
}

QString PasswordStrength::name() const
{
    if (inTable(m_value))
        return QString::fromLatin1(kLevels[size_t(m_value)].name);
    qCritical() << "Unexpected m_value:" << m_value;
    return QString::number(m_value);
}

QString PasswordStrength::color() const
{
    return inTable(m_value) ? QString::fromLatin1(kLevels[size_t(m_value)].color) : QString();
}

QString PasswordStrength::localizedName() const
{
    return inTable(m_value) ? localizedLevelName(m_value).text() : name();
}
