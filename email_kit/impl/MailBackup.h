#pragma once

// Parses outside bytes: the unsent-mail backup file, base + ".mail.backup", one ArgList of one
// nested list per pending mail (sender address and name, recipients, subject, body, body format,
// attachments). Mail tags are not kept. Main thread; touched only when a client is built or
// destroyed. Every failure is logged and loses at most the mails concerned, never stops the client.

#include <email_kit/impl/PendingMail.h>

#include <QByteArray>
#include <QList>
#include <QString>

namespace email_kit_impl
{
QString mailBackupPath(const QString& base);
// Nothing happens when `mails` or `base` is empty.
void writeMailBackup(const QString& base, const QList<PendingMail>& mails);
// Loads and removes the file; empty when the base is empty, there is no file, it does not parse,
// or it cannot be removed (a file that does not parse stays).
QList<PendingMail> readMailBackup(const QString& base);

QByteArray serializeMailBackup(const QList<PendingMail>& mails);
// False for bytes that are not a backup; `*out` then untouched.
bool parseMailBackup(const QByteArray& bytes, QList<PendingMail>* out);
}
