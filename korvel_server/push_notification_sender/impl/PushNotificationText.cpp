/*
 * Turns message text into what a notification can show, in three independent functions. Stripping
 * HTML is one forward scan that copies plain runs, skips tags and hands references to two helpers
 * for decoding. Cutting limits the length, and resolving mentions asks a callback for each name.
 */
#include "PushNotificationText.h"

#include <push_notification_sender/impl/HtmlEntityTable.h>

#include <QRegularExpression>

namespace network_message_processor_impl
{
namespace
{
constexpr char32_t kMaxCodePoint = 0x10FFFF;

// The code point of the digits of a numeric reference ("x41", "65"), or 0 when they are not a
// number from 1 to 0x10FFFF.
char32_t numericReference(QStringView digits)
{
    int base = 10;
    if (!digits.isEmpty() && (digits.front() == u'x' || digits.front() == u'X')) {
        base = 16;
        digits = digits.mid(1);
    }
    if (digits.isEmpty())
        return 0;
    char32_t value = 0;
    for (QChar c : digits) {
        const char16_t u = c.unicode();
        int digit = -1;
        if (u >= u'0' && u <= u'9')
            digit = u - u'0';
        else if (base == 16 && u >= u'a' && u <= u'f')
            digit = u - u'a' + 10;
        else if (base == 16 && u >= u'A' && u <= u'F')
            digit = u - u'A' + 10;
        if (digit < 0)
            return 0;
        // For "x41" the value goes 4, then 4 * 16 + 1 = 65. Checking the limit after every digit
        // keeps the value small enough that the next product fits 32 bits, however many digits
        // follow.
        value = value * base + char32_t(digit);
        if (value > kMaxCodePoint)
            return 0;
    }
    return value;
}

// The text of one reference, "&" up to and including ";" (or the end), decoded; null when it
// cannot be.
QString decodeReference(QStringView reference)
{
    QStringView name = reference.mid(1);
    if (name.endsWith(u';'))
        name.chop(1);
    if (name.startsWith(u'#')) {
        // Zero is never a valid result, so it doubles as the failure mark; the lookup below then
        // gets the name with its "#".
        if (const char32_t codePoint = numericReference(name.mid(1)))
            return QString::fromUcs4(&codePoint, 1);
    }
    return htmlEntity(name.toString());
}
}

QString htmlToPlainText(const QString& html, bool decodeCharacterReferences)
{
    QString text;
    text.reserve(html.size());
    const qsizetype size = html.size();
    qsizetype i = 0;
    while (i < size) {
        const QChar c = html.at(i);
        if (c == u'<') {
            const qsizetype end = html.indexOf(u'>', i + 1);
            i = end < 0 ? size : end + 1;
        } else if (c == u'&' && decodeCharacterReferences) {
            const qsizetype semicolon = html.indexOf(u';', i + 1);
            const qsizetype end = semicolon < 0 ? size : semicolon + 1;
            const QStringView reference = QStringView(html).mid(i, end - i);
            const QString decoded = decodeReference(reference);
            if (decoded.isNull())
                text += reference;
            else
                text += decoded;
            i = end;
        } else {
            // The first character is taken without a test, so the scan always advances; an "&"
            // gets here only when references are not decoded.
            qsizetype end = i + 1;
            while (end < size && html.at(end) != u'<' && !(decodeCharacterReferences && html.at(end) == u'&'))
                ++end;
            text += QStringView(html).mid(i, end - i);
            i = end;
        }
    }
    return text;
}

QString cutPushNotificationBody(const QString& body)
{
    if (body.size() <= kPushNotificationBodyMaxLength)
        return body;
    // When the units at index 255 and 256 form a pair, the cut moves back to 255 units.
    qsizetype length = kPushNotificationBodyMaxLength;
    // Half a pair would reach the device as a replacement character.
    if (body.at(length - 1).isHighSurrogate() && body.at(length).isLowSurrogate())
        --length;
    return body.left(length);
}

QString resolveUserMentions(const QString& text, const std::function<std::optional<QString>(qint64 userId)>& userNameOf)
{
    static const QRegularExpression mention(QStringLiteral("(@+)user#(\\d+)"));
    const auto unescaped = [](QStringView run) {
        QString copy = run.toString();
        return copy.replace(QStringLiteral("@@"), QStringLiteral("@"));
    };

    QString result;
    qsizetype copiedUpTo = 0;
    QRegularExpressionMatchIterator matches = mention.globalMatch(text);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        // An even run is all escaped signs, so "@@user#5" is left for a later copy, which turns it
        // into "@user#5".
        if (match.capturedLength(1) % 2 == 0)
            continue;
        bool ok = false;
        const qint64 userId = match.capturedView(2).toLongLong(&ok);
        if (!ok)
            continue;
        // The copied part takes in the at-signs: with "Hi @@@user#5" and the name Ann, "Hi @@@"
        // becomes "Hi @@" and the result is "Hi @@Ann". The name is added without unescaping, so a
        // "@@" inside it survives.
        const qsizetype runEnd = match.capturedEnd(1);
        result += unescaped(QStringView(text).mid(copiedUpTo, runEnd - copiedUpTo));
        const std::optional<QString> userName = userNameOf(userId);
        result += userName ? *userName : QStringLiteral("unknown") + match.captured(2);
        copiedUpTo = match.capturedEnd(0);
    }
    result += unescaped(QStringView(text).mid(copiedUpTo));
    return result;
}
}
