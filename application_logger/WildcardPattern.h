#pragma once

// A wildcard pattern of the log filter: "*" any run of characters (also none), "?" any one
// character, "[...]" one character of a set ("[!...]" or "[^...]" negated, "a-z" ranges); every
// other character stands for itself, case-sensitively. A pattern matches a text that starts with
// a match of it: characters after the match are allowed. A value, safe to share between threads.

#include <QList>
#include <QString>

namespace application_logger_impl
{
class WildcardPattern
{
public:
    explicit WildcardPattern(const QString& pattern);

    bool matchesStartOf(QStringView text) const;

    // One pattern per line (CR LF, CR or LF), each trimmed; empty lines and "#" lines skipped.
    static QList<WildcardPattern> compileLines(const QString& lines);

private:
    struct Token
    {
        enum Kind { Literal, AnyOne, AnyRun, Set };

        explicit Token(Kind k, char16_t c = 0) : kind(k), ch(c) {}

        Kind kind;
        char16_t ch;
        bool negated = false;
        QList<std::pair<char16_t, char16_t>> ranges;

        bool matches(char16_t c) const;
    };

    QList<Token> m_tokens;
};
}
