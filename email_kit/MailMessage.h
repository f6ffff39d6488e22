#pragma once

// One mail: sender, recipients (every RCPT TO and the To header, in order), subject, body and
// attachments. A copyable value; any thread.

#include <email_kit/MailAddress.h>
#include <email_kit/MailAttachment.h>
#include <email_kit/MailBodyFormat.h>

#include <QList>
#include <QString>

class MailMessage
{
public:
    // The null mail, which `SmtpClient::send` refuses.
    MailMessage() = default;
    MailMessage(const MailAddress& sender, const QList<MailAddress>& recipients, const QString& subject,
                const QString& body, MailBodyFormat bodyFormat);

    bool isNull() const { return m_isNull; }
    const MailAddress& sender() const { return m_sender; }
    const QList<MailAddress>& recipients() const { return m_recipients; }
    const QString& subject() const { return m_subject; }
    const QString& body() const { return m_body; }
    MailBodyFormat bodyFormat() const { return m_bodyFormat; }
    const QList<MailAttachment>& attachments() const { return m_attachments; }

    void addAttachment(const MailAttachment& attachment) { m_attachments.append(attachment); }

private:
    bool m_isNull = true;
    MailAddress m_sender;
    QList<MailAddress> m_recipients;
    QString m_subject;
    QString m_body;
    MailBodyFormat m_bodyFormat = MailBodyFormat::PlainText;
    QList<MailAttachment> m_attachments;
};
