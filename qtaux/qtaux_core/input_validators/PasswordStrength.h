#pragma once

// The strength rating of a password, from Unacceptable (0) to VeryStrong (5), with its name,
// colour and localized name. The rating is shown to the user; it never rejects a password.
// A plain value; any thread.

#include <QString>

class PasswordStrength
{
public:
    enum Value : int
    {
        Unacceptable = 0,
        VeryWeak = 1,
        Weak = 2,
        Reasonable = 3,
        Strong = 4,
        VeryStrong = 5,
    };

    constexpr PasswordStrength(Value value) : m_value(value) {}

    // 0 to 5 give that value; any other number is logged and gives Unacceptable.
    static PasswordStrength fromInt(int value);

    // The rating: runs of equal units count once, and the bits of the pool of character classes
    // used (digits, upper case, lower case, ASCII punctuation) make the level, 15 bits a step,
    // between VeryWeak and VeryStrong.
    static PasswordStrength fromPassword(const QString& password);

    int value() const { return m_value; }
    QString name() const;
    // "#rrggbb"; empty for a value outside the table.
    QString color() const;
    QString localizedName() const;

    friend bool operator==(PasswordStrength a, PasswordStrength b) { return a.m_value == b.m_value; }

private:
    int m_value;
};
