/*
 * Finds the reason phrase for a status number in a fixed table and falls back to a general name,
 * so that a number without an entry still yields text for the status line.
 */
#include "HttpResponseStatusCode.h"

#include <QDebug>

namespace
{
struct Phrase
{
    int code;
    const char* text;
};

// A code without an entry remains usable: 308 is not listed and gives "Redirection", the name of
// its class.
constexpr Phrase kPhrases[] = {
    {100, "Continue"},
    {101, "Switching Protocols"},
    {200, "OK"},
    {201, "Created"},
    {202, "Accepted"},
    {203, "Non-Authoritative Information"},
    {204, "No Content"},
    {205, "Reset Content"},
    {206, "Partial Content"},
    {300, "Multiple Choices"},
    {301, "Moved Permanently"},
    {302, "Found"},
    {303, "See Other"},
    {304, "Not Modified"},
    {305, "Use Proxy"},
    {307, "Temporary Redirect"},
    {400, "Bad Request"},
    {401, "Unauthorized"},
    {402, "Payment Required"},
    {403, "Forbidden"},
    {404, "Not Found"},
    {405, "Method Not Allowed"},
    {406, "Not Acceptable"},
    {407, "Proxy Authentication Required"},
    {408, "Request Time-out"},
    {409, "Conflict"},
    {410, "Gone"},
    {411, "Length Required"},
    {412, "Precondition Failed"},
    {413, "Request Entity Too Large"},
    {414, "Request-URI Too Large"},
    {415, "Unsupported Media Type"},
    {416, "Requested range not satisfiable"},
    {417, "Expectation Failed"},
    {429, "Too Many Requests"},
    {431, "Request Header Fields Too Large"},
    {500, "Internal Server Error"},
    {501, "Not Implemented"},
    {502, "Bad Gateway"},
    {503, "Service Unavailable"},
    {504, "Gateway Time-out"},
    {505, "HTTP Version not supported"},
    {507, "Insufficient Storage"},
};

// Indexed by the hundreds digit less one, so order and number of entries must match the range 100
// to 599 tested in reasonPhrase.
constexpr const char* kClassNames[] = {"Informational", "Success", "Redirection", "Client-Error", "Server-Error"};
}

QString HttpResponseStatusCode::reasonPhrase() const
{
    for (const Phrase& phrase : kPhrases) {
        if (phrase.code == m_value)
            return QString::fromLatin1(phrase.text);
    }
    // For 418, 418 / 100 - 1 is 3, which picks "Client-Error". The range test keeps the index
    // within 0 to 4.
    if (m_value >= 100 && m_value <= 599)
        return QString::fromLatin1(kClassNames[m_value / 100 - 1]);
    qCritical() << "Unexpected m_value:" << m_value;
    return QString::number(m_value);
}
