#pragma once

// The MIME text of one mail as it goes after DATA: headers, the body part, base64 attachment parts
// and the final ".\r\n", dot-stuffed. Pure functions; any thread.

#include <email_kit/MailMessage.h>

#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace email_kit_impl
{
// "=?UTF-8?B?...?=" of the whole text, also when it is empty or plain ASCII.
QString encodedWord(const QString& text);
// "Tue, 1 Dec 2026 10:05:00 +0100": C locale, the offset of `dateTime` itself.
QString mailDateText(const QDateTime& dateTime);
// `boundary` is used only when the mail has attachments (null ones count).
QByteArray buildMailContent(const MailMessage& mail, const QDateTime& dateTime, const QString& boundary);
// A new boundary: the 32 lower-case hexadecimal digits of a random UUID.
QString newMailBoundary();
}
