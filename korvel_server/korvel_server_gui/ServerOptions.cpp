/*
 * Checks listen hosts and converts between option text and argument lists. isValidListenHost
 * accepts localhost or whatever one of the two address scanners accepts; both walk the text once,
 * counting groups and the length of the current group. splitOtherOptions cuts text into arguments
 * much like a shell, and displayText joins arguments for display with the password masked. No
 * state is kept between calls.
 */
#include "ServerOptions.h"

#include <QRegularExpression>

namespace ServerOptions
{
namespace
{
const QString PasswordOption = "--password";

bool isHexDigit(QChar c)
{
    return c.isDigit() || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
}

bool isValidListenHost(const QString& host)
{
    return host.compare("localhost", Qt::CaseInsensitive) == 0 || isIpv4Address(host) || isIpv6Address(host);
}

bool isIpv4Address(const QString& host)
{
    if (host.size() < 7)
        return false;
    int groups = 0;
    int groupLength = 0;
    int groupValue = 0;
    for (const QChar c : host)
    {
        if (c == '.')
        {
            // No dot at the start, none after another; a trailing dot leaves a group missing.
            if (groupLength == 0 || ++groups > 3)
                return false;
            groupLength = 0;
            groupValue = 0;
        }
        else if (c.isDigit())
        {
            groupValue = groupValue * 10 + c.digitValue();
            // Checked after each digit, so the value cannot overflow. "256" fails by value and
            // "0001" by length, while "010" passes.
            if (++groupLength > 3 || groupValue > 255)
                return false;
        }
        else
        {
            return false;
        }
    }
    // Fewer groups would let a server that cannot listen be restarted for ever.
    return groupLength > 0 && groups == 3;
}

// Accepts hexadecimal groups and colons only: an address with a dotted IPv4 tail or a zone after a
// percent sign is rejected.
bool isIpv6Address(const QString& host)
{
    if (host.size() < 2)
        return false;
    int groups = 0;
    int groupLength = 0;
    bool compressed = false;
    for (qsizetype i = 0; i < host.size(); ++i)
    {
        const QChar c = host.at(i);
        if (c == ':')
        {
            if (groupLength > 0)
            {
                // A colon closes the current group. At most seven groups can be closed this way,
                // since the eighth ends with the text.
                if (++groups > 7)
                    return false;
                groupLength = 0;
            }
            else if (i == 0)
            {
                // Only as the first half of a leading "::".
                if (host.at(1) != ':')
                    return false;
            }
            else
            {
                // An empty group is allowed only as the second colon of "::", and only once. In
                // ":::" the second colon sets compressed and the third fails.
                if (host.at(i - 1) != ':' || compressed)
                    return false;
                compressed = true;
            }
        }
        else if (isHexDigit(c))
        {
            if (++groupLength > 4)
                return false;
        }
        else
        {
            return false;
        }
    }
    if (groupLength > 0)
        ++groups;
    // "::" stands for at least one group, so at most seven may be written out: "::1" counts one
    // and passes. Without it all eight are needed.
    return compressed ? groups < 8 : groups == 8;
}

QStringList splitOtherOptions(const QString& text)
{
    QStringList tokens;
    QString token;
    bool escaped = false;
    bool inQuote = false;
    QChar quote;
    for (const QChar c : text)
    {
        // Comes first, so a backslash also works inside both kinds of quotes. A lone backslash at
        // the end of the text is dropped.
        if (escaped)
        {
            token.append(c);
            escaped = false;
        }
        else if (c == '\\')
        {
            escaped = true;
        }
        else if (inQuote)
        {
            if (c == quote)
                inQuote = false;
            else
                token.append(c);
        }
        else if (c == '\'' || c == '"')
        {
            // The token is not ended here, so quoted text joins what touches it: --name="a b"
            // gives the single token --name=a b.
            inQuote = true;
            quote = c;
        }
        else if (c.isSpace())
        {
            // A run of blanks ends one token and adds no empty ones.
            if (!token.isEmpty())
                tokens.append(token);
            token.clear();
        }
        else
        {
            token.append(c);
        }
    }
    // The last token has no blank behind it; an unclosed quote simply ends with the text.
    if (!token.isEmpty())
        tokens.append(token);
    return tokens;
}

QString displayText(const QStringList& arguments)
{
    static const QRegularExpression whiteSpace("\\s");
    QString text;
    bool hidesNext = false;
    for (QString argument : arguments)
    {
        // The mask keeps the length: in "--password=abc" 14 - 10 - 1 leaves three asterisks.
        // Masking precedes the quoting below, so blanks in a password do not show.
        if (hidesNext)
            argument = QString(argument.size(), '*');
        else if (argument.startsWith(PasswordOption + '='))
            argument = PasswordOption + '=' + QString(argument.size() - PasswordOption.size() - 1, '*');
        // Only a bare option hides its successor. A value that was just masked is never taken for
        // the option, even if the password itself reads "--password".
        hidesNext = !hidesNext && argument == PasswordOption;
        if (argument.contains(whiteSpace))
            argument = '\'' + argument + '\'';
        text += argument + ' ';
    }
    return text;
}
}
