/*
 * Composes the text of a mail: headers, body and base64 attachments are joined as one QString,
 * converted to UTF-8 and then dot-stuffed as bytes. The date and the boundary come in as
 * arguments, so buildMailContent gives the same bytes for the same input.
 */
#include "MailContent.h"

#include <QLocale>
#include <QStringList>
#include <QUuid>

namespace email_kit_impl
{
namespace
{
// Line limit for base64 bodies (RFC 2045).
constexpr qsizetype kBase64LineLength = 76;

QString wrappedBase64(const QByteArray& data)
{
    const QByteArray base64 = data.toBase64();
    QByteArray wrapped;
    // Room for the text, its line breaks and a little more: 100 bytes give 136 characters, so 136
    // + 1 * 2 + 2 = 140 is reserved and 138 used, for lines of 76 and 60 with one CR LF between
    // them.
    wrapped.reserve(base64.size() + base64.size() / kBase64LineLength * 2 + 2);
    for (qsizetype i = 0; i < base64.size(); i += kBase64LineLength) {
        // Breaks go between lines only; the caller ends the last one.
        if (i > 0)
            wrapped += "\r\n";
        wrapped += base64.mid(i, kBase64LineLength);
    }
    return QString::fromLatin1(wrapped);
}

// A line (CR LF ended, as the server reads it) that begins with "." gets one more, so that only
// the final ".\r\n" ends the data.
QByteArray dotStuffed(const QByteArray& content)
{
    QByteArray result;
    result.reserve(content.size() + 16);
    for (qsizetype i = 0; i < content.size(); ++i) {
        // A lone LF starts no line here. In "a\r\n.b" the dot at index 3 follows CR LF, so the
        // result is "a\r\n..b".
        const bool atLineStart = i == 0 || (i >= 2 && content[i - 2] == '\r' && content[i - 1] == '\n');
        if (atLineStart && content[i] == '.')
            result += '.';
        result += content[i];
    }
    return result;
}
}

// A line break in the text is encoded with the rest, so a subject or display name cannot end its
// header line.
QString encodedWord(const QString& text)
{
    return QStringLiteral("=?UTF-8?B?%1?=").arg(QString::fromLatin1(text.toUtf8().toBase64()));
}

QString mailDateText(const QDateTime& dateTime)
{
    const int offsetSeconds = dateTime.offsetFromUtc();
    // The sign is taken off first, or both the hours and the minutes would carry it: -12600
    // seconds become 210 minutes, printed as "-0330".
    const int absoluteMinutes = (offsetSeconds < 0 ? -offsetSeconds : offsetSeconds) / 60;
    return QLocale::c().toString(dateTime, QStringLiteral("ddd, d MMM yyyy hh:mm:ss")) + QLatin1Char(' ')
        + QLatin1Char(offsetSeconds < 0 ? '-' : '+')
        + QStringLiteral("%1%2")
              .arg(absoluteMinutes / 60 % 24, 2, 10, QLatin1Char('0'))
              .arg(absoluteMinutes % 60, 2, 10, QLatin1Char('0'));
}

QString newMailBoundary()
{
    // Id128 leaves out braces and hyphens, so the boundary can stand unquoted in the header.
    return QUuid::createUuid().toString(QUuid::Id128);
}

QByteArray buildMailContent(const MailMessage& mail, const QDateTime& dateTime, const QString& boundary)
{
    QString content;
    content += QStringLiteral("From: %1 <%2>\r\n")
                   .arg(encodedWord(mail.sender().displayName()), mail.sender().address());
    QStringList recipients;
    for (const MailAddress& recipient : mail.recipients())
        recipients.append(QStringLiteral("%1 <%2>").arg(encodedWord(recipient.displayName()), recipient.address()));
    content += QStringLiteral("To: %1\r\n").arg(recipients.join(QStringLiteral(", ")));
    content += QStringLiteral("Date: %1\r\nSubject: %2\r\nMIME-Version: 1.0\r\n")
                   .arg(mailDateText(dateTime), encodedWord(mail.subject()));

    // Tests the list and not its items: a mail with only null attachments is still multipart, with
    // the body as its single part.
    const bool isMultipart = !mail.attachments().isEmpty();
    if (isMultipart) {
        content += QStringLiteral("Content-Type: multipart/mixed; boundary=%1\r\n"
                                  "Content-Transfer-Encoding: 8bit\r\n\r\n")
                       .arg(boundary);
        // Opens the body part, so the Content-Type lines added next belong to that part; without
        // attachments they complete the mail's own headers.
        content += QStringLiteral("--%1\r\nContent-Disposition: inline\r\n").arg(boundary);
    }
    const QString bodyType =
        mail.bodyFormat() == MailBodyFormat::Html ? QStringLiteral("text/html") : QStringLiteral("text/plain");
    // Not arg(): a body holding "%1" must go out unchanged.
    content += QStringLiteral("Content-Type: ") + bodyType
        + QStringLiteral("; charset=UTF-8\r\nContent-Transfer-Encoding: 8bit\r\n\r\n") + mail.body()
        + QStringLiteral("\r\n");

    for (const MailAttachment& attachment : mail.attachments()) {
        if (attachment.isNull())
            continue;
        content += QStringLiteral("--") + boundary
            + QStringLiteral("\r\nContent-Disposition: attachment; filename=\"") + encodedWord(attachment.fileName())
            + QStringLiteral("\"\r\nContent-Type: ") + attachment.contentType()
            + QStringLiteral("\r\nContent-Transfer-Encoding: base64\r\n\r\n") + wrappedBase64(attachment.data())
            + QStringLiteral("\r\n");
    }
    if (isMultipart)
        content += QStringLiteral("--%1--\r\n").arg(boundary);
    content += QStringLiteral(".\r\n");
    // The final "." is the only line the stuffing must leave alone.
    QByteArray bytes = content.toUtf8();
    // Takes off the three bytes of ".\r\n", stuffs the rest and puts them back. The text before
    // them ends in CR LF either way, so the final dot stands on its own line.
    bytes.chop(3);
    return dotStuffed(bytes) + ".\r\n";
}
}
