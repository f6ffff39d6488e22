#pragma once

// An HTTP status number and its reason phrase. No range check at construction; a plain value.

#include <QString>

class HttpResponseStatusCode
{
public:
    constexpr HttpResponseStatusCode(int value = 200) : m_value(value) {}
    constexpr int value() const { return m_value; }
    constexpr operator int() const { return m_value; }

    // The listed phrase, else the class name of the hundred; a number outside 100 to 599 is logged
    // and gives its decimal text.
    QString reasonPhrase() const;

private:
    int m_value;
};
