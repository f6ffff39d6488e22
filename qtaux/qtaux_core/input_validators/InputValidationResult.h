#pragma once

// What a validator says of one text: whether it is acceptable, the text as accepted, a message
// for the person who typed it (empty when there is nothing to say) and the colour to show that
// message in ("#rrggbb"). A plain value, fixed at construction.

#include <QString>

class InputValidationResult
{
public:
    InputValidationResult(bool isValid, const QString& text, const QString& message, const QString& color)
        : m_isValid(isValid), m_text(text), m_message(message), m_color(color)
    {
    }

    bool isValid() const { return m_isValid; }
    const QString& text() const { return m_text; }
    const QString& message() const { return m_message; }
    const QString& color() const { return m_color; }

private:
    bool m_isValid;
    QString m_text;
    QString m_message;
    QString m_color;
};
