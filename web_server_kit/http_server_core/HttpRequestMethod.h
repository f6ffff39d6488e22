#pragma once

// The method of an HTTP request. A plain value; any thread.

#include <QString>

#define KORVEL_HTTP_REQUEST_METHOD_VALUES(X)                                                      \
    X(Get, 0) X(Head, 1) X(Post, 2) X(Put, 3) X(Delete, 4) X(Connect, 5) X(Options, 6)             \
        X(Trace, 7) X(Patch, 8)

class HttpRequestMethod
{
public:
#define KORVEL_HTTP_METHOD_ENUMERATOR(name, number) name = number,
    enum Value : int { KORVEL_HTTP_REQUEST_METHOD_VALUES(KORVEL_HTTP_METHOD_ENUMERATOR) };
#undef KORVEL_HTTP_METHOD_ENUMERATOR

    constexpr HttpRequestMethod(Value value = Get) : m_value(value) {}
    constexpr Value value() const { return m_value; }
    constexpr int intValue() const { return m_value; }
    QString name() const;

    // Matches the request-line word ignoring case; false leaves `out` untouched.
    static bool fromString(const QString& text, HttpRequestMethod* out);

    // Methods whose requests may carry a body.
    bool mayHaveBody() const { return m_value == Post || m_value == Put || m_value == Delete || m_value == Patch; }

    friend constexpr bool operator==(HttpRequestMethod a, HttpRequestMethod b) { return a.m_value == b.m_value; }

private:
    Value m_value;
};
