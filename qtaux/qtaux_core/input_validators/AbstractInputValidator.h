#pragma once

// The base of the validators of user names and passwords: the length rule (counted in 16-bit
// text units) and its messages, in the current language. Subclasses fix the lengths and add
// their own rules after it. Created, used and destroyed on one thread; owned through the
// QObject parent.

#include <qtaux_core/input_validators/InputValidationResult.h>

#include <QObject>

class AbstractInputValidator : public QObject
{
public:
    virtual InputValidationResult validate(const QString& text) const;
    virtual QString hintText() const;

    int minLength() const { return m_minLength; }
    int maxLength() const { return m_maxLength; }

    // The colour of every message but a password's strength.
    static QString errorColor();

protected:
    AbstractInputValidator(int minLength, int maxLength, QObject* parent);

private:
    int m_minLength;
    int m_maxLength;
};
