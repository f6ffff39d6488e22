/*
 * Turns the unsent mails into one nested ArgList and back, and keeps that list in a file between
 * two clients with the same path base. Writing goes through mailList and addressList, reading
 * through readMail and readAddress; the two sides agree only on item positions and types, so they
 * must change together. A file is removed once it has been parsed, before its mails are handed
 * out, so that they are not restored a second time.
 */
#include "MailBackup.h"

#include <qtaux_core/serialization/ArgList.h>

#include <QFile>

namespace email_kit_impl
{
namespace
{
ArgList addressList(const MailAddress& address)
{
    ArgList list;
    list.append(address.address());
    list.append(address.displayName());
    return list;
}

// Positions are the format: 0 and 1 hold the sender, 2 the recipients, 3 the subject, 4 the body,
// 5 the format, 6 the attachments. A null attachment is written as well; its empty fields make it
// null again on reading.
ArgList mailList(const MailMessage& mail)
{
    ArgList recipients;
    for (const MailAddress& recipient : mail.recipients())
        recipients.append(addressList(recipient));
    ArgList attachments;
    for (const MailAttachment& attachment : mail.attachments()) {
        ArgList item;
        item.append(attachment.contentType());
        item.append(attachment.fileName());
        item.append(attachment.data());
        attachments.append(item);
    }
    ArgList list;
    list.append(mail.sender().address());
    list.append(mail.sender().displayName());
    list.append(recipients);
    list.append(mail.subject());
    list.append(mail.body());
    // Narrowed to qint8 although the enum is an int; readMail reads a qint8 at this position.
    list.append(qint8(mail.bodyFormat()));
    list.append(attachments);
    return list;
}

bool readAddress(const ArgList& list, qint64 index, MailAddress* out)
{
    ArgList item;
    QString address;
    QString displayName;
    if (!list.read(index, &item) || !item.read(0, &address) || !item.read(1, &displayName))
        return false;
    *out = MailAddress(address, displayName);
    return true;
}

// Reads everything into locals and assigns `*out` last, so a missing or mistyped item leaves the
// caller's mail as it was.
bool readMail(const ArgList& list, MailMessage* out)
{
    QString senderAddress;
    QString senderName;
    ArgList recipientList;
    QString subject;
    QString body;
    qint8 bodyFormat = 0;
    ArgList attachmentList;
    if (!list.read(0, &senderAddress) || !list.read(1, &senderName) || !list.read(2, &recipientList)
        || !list.read(3, &subject) || !list.read(4, &body) || !list.read(5, &bodyFormat)
        || !list.read(6, &attachmentList))
        return false;

    QList<MailAddress> recipients;
    for (qint64 i = 0; i < recipientList.count(); ++i) {
        MailAddress recipient;
        if (!readAddress(recipientList, i, &recipient))
            return false;
        recipients.append(recipient);
    }
    MailMessage mail(MailAddress(senderAddress, senderName), recipients, subject, body,
                     static_cast<MailBodyFormat>(bodyFormat));
    for (qint64 i = 0; i < attachmentList.count(); ++i) {
        ArgList item;
        QString contentType;
        QString fileName;
        QByteArray data;
        if (!attachmentList.read(i, &item) || !item.read(0, &contentType) || !item.read(1, &fileName)
            || !item.read(2, &data))
            return false;
        // The read shares the file's bytes; the mail outlives them.
        data.detach();
        mail.addAttachment(MailAttachment(data, fileName, contentType));
    }
    *out = mail;
    return true;
}
}

QString mailBackupPath(const QString& base)
{
    return base + QStringLiteral(".mail.backup");
}

QByteArray serializeMailBackup(const QList<PendingMail>& mails)
{
    ArgList list;
    for (const PendingMail& mail : mails)
        list.append(mailList(mail.mailMessage()));
    return list.toByteArray();
}

// One unreadable mail rejects the whole backup, because the mails are gathered in a local list and
// handed over only at the end. They get an empty tag, as the format holds none.
bool parseMailBackup(const QByteArray& bytes, QList<PendingMail>* out)
{
    ArgList list;
    if (!ArgList::fromByteArray(bytes, &list))
        return false;
    QList<PendingMail> mails;
    for (qint64 i = 0; i < list.count(); ++i) {
        ArgList item;
        MailMessage mail;
        if (!list.read(i, &item) || !readMail(item, &mail))
            return false;
        mails.append(PendingMail(mail, QString()));
    }
    *out = mails;
    return true;
}

void writeMailBackup(const QString& base, const QList<PendingMail>& mails)
{
    // With nothing to save, a file already at this path is left alone.
    if (mails.isEmpty() || base.isEmpty())
        return;
    const QString path = mailBackupPath(base);
    // NewOnly below refuses an existing file, so an old one, such as a backup that did not parse,
    // has to go first. If it cannot be removed, the new mails are not written.
    if (QFile::exists(path) && !QFile::remove(path)) {
        qCritical().noquote() << "Failed to remove SMTP backup:" << path;
        return;
    }
    QFile file(path);
    // Mail bodies may be private: only the owner reads the file.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFile::ReadOwner | QFile::WriteOwner)) {
        qCritical().noquote() << "Failed to create SMTP backup file:" << path;
        return;
    }
    const QByteArray bytes = serializeMailBackup(mails);
    qInfo().noquote() << "Backupping" << mails.size() << "messages for session:" << base;
    // QFile buffers its writes, so a full disk may show only at the flush; without it the failure
    // would go unlogged.
    if (file.write(bytes) != bytes.size() || !file.flush())
        qCritical().noquote() << "Failed to write SMTP backup file:" << path;
    file.close();
}

QList<PendingMail> readMailBackup(const QString& base)
{
    if (base.isEmpty())
        return {};
    const QString path = mailBackupPath(base);
    // Having no backup is the normal case, so it is not logged.
    if (!QFile::exists(path))
        return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qCritical().noquote() << "Failed to open SMTP backup file:" << path;
        return {};
    }
    const QByteArray bytes = file.readAll();
    file.close();

    QList<PendingMail> mails;
    if (!parseMailBackup(bytes, &mails)) {
        // The file holds mail bodies: its size is logged, not its bytes.
        qCritical().noquote() << "Failed to parse serialized SMTP backup:" << bytes.size() << "bytes in" << path;
        return {};
    }
    // If the file stayed and its mails were returned all the same, the next client would load and
    // send them again; so nothing is restored.
    if (!QFile::remove(path)) {
        qCritical().noquote() << "Failed to remove SMTP backup:" << path;
        return {};
    }
    qInfo().noquote() << "Restored" << mails.size() << "messages from previous session:" << base;
    return mails;
}
}
