/*
 * Compiles wildcard text into a list of tokens and matches them against the start of a text. The
 * constructor closes the list with an any-run token, which is what permits further characters
 * after a match. matchesStartOf() walks text and tokens together and, on a mismatch, goes back to
 * the latest any-run token. compileLines() applies the constructor to each usable line of a filter
 * text.
 */
#include "WildcardPattern.h"

#include <QRegularExpression>

namespace application_logger_impl
{
bool WildcardPattern::Token::matches(char16_t c) const
{
    switch (kind) {
    case Literal: return c == ch;
    case AnyOne: return true;
    case AnyRun: return true;
    case Set: break;
    }
    bool inSet = false;
    for (const auto& [low, high] : ranges) {
        // Both ends belong to the range; a reversed one such as "z-a" matches nothing.
        if (c >= low && c <= high) {
            inSet = true;
            break;
        }
    }
    // Negation flips the result: for "[!F]" the character F is found in the set, and so does not
    // match.
    return inSet != negated;
}

WildcardPattern::WildcardPattern(const QString& pattern)
{
    const qsizetype size = pattern.size();
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t c = pattern.at(i).unicode();
        if (c == u'*') {
            // Neighbouring stars collapse into one token, as "a**b" means the same as "a*b".
            if (m_tokens.isEmpty() || m_tokens.last().kind != Token::AnyRun)
                m_tokens.append(Token(Token::AnyRun));
            continue;
        }
        if (c == u'?') {
            m_tokens.append(Token(Token::AnyOne));
            continue;
        }
        if (c == u'[') {
            // A set runs to the next "]" that is not its first member; without one, "[" is literal.
            qsizetype j = i + 1;
            Token set(Token::Set);
            if (j < size && (pattern.at(j) == u'!' || pattern.at(j) == u'^')) {
                set.negated = true;
                ++j;
            }
            const qsizetype first = j;
            // A "]" in first place is a member: "[]a]" holds "]" and "a", and "[!]]" means
            // anything but "]". For "[]" no closing bracket is found.
            while (j < size && (pattern.at(j) != u']' || j == first))
                ++j;
            if (j < size) {
                for (qsizetype k = first; k < j; ++k) {
                    const char16_t low = pattern.at(k).unicode();
                    // A hyphen makes a range only with a member on both sides. In "[a-]" no member
                    // follows it, so the set holds "a" and "-".
                    if (k + 2 < j && pattern.at(k + 1) == u'-') {
                        set.ranges.append({low, pattern.at(k + 2).unicode()});
                        k += 2;
                    } else {
                        set.ranges.append({low, low});
                    }
                }
                m_tokens.append(set);
                // Leaves the index on the closing bracket; the loop's increment steps past it.
                i = j;
                continue;
            }
        }
        // An unclosed "[" also ends here. The index has not moved, so the characters after it are
        // read again as ordinary pattern text.
        m_tokens.append(Token(Token::Literal, c));
    }
    // Anchored at the start only: whatever follows a match is allowed.
    if (m_tokens.isEmpty() || m_tokens.last().kind != Token::AnyRun)
        m_tokens.append(Token(Token::AnyRun));
}

bool WildcardPattern::matchesStartOf(QStringView text) const
{
    // Greedy match with a return point at the last "*": linear in practice, never exponential.
    qsizetype t = 0, p = 0;
    // A token index of -1 means that no star has been passed yet, so there is nowhere to go back
    // to.
    qsizetype starToken = -1, starText = 0;
    const qsizetype tokens = m_tokens.size();
    while (t < text.size()) {
        if (p < tokens && m_tokens[p].kind == Token::AnyRun) {
            starToken = p++;
            starText = t;
        } else if (p < tokens && m_tokens[p].matches(text[t].unicode())) {
            ++p;
            ++t;
        } else if (starToken >= 0) {
            // Lets the star swallow one more character and tries again behind it. With "*bar" on
            // "Foo::bar" the start moves from 0 to 5, where "bar" fits.
            p = starToken + 1;
            t = ++starText;
        } else {
            return false;
        }
    }
    // The text is used up, so the remaining tokens must all accept nothing. "Foo" on "Fo" still
    // has a literal left and fails.
    while (p < tokens && m_tokens[p].kind == Token::AnyRun)
        ++p;
    return p == tokens;
}

QList<WildcardPattern> WildcardPattern::compileLines(const QString& lines)
{
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    QList<WildcardPattern> patterns;
    for (const QString& line : lines.split(lineBreak)) {
        const QString pattern = line.trimmed();
        // The line is trimmed first, so an indented "#" marks a comment too. A pattern for a text
        // that starts with "#" can be written "[#]".
        if (pattern.isEmpty() || pattern.startsWith(u'#'))
            continue;
        patterns.append(WildcardPattern(pattern));
    }
    return patterns;
}
}
