#pragma once

// The e-mail service: queues mails under a caller's tag and sends them one after the other over one
// long-lived connection to the configured SMTP server, reporting every mail once through
// `mailMessageSendingFinished`. Lives on the thread that created it; nothing is locked.
//
// Transient connection failures (refused, dropped, unanswered) reconnect after the configured delay
// and keep the queue; any other failure (TLS, authentication, session set-up) fails every queued
// mail at once and leaves the client disconnected. A result never arrives from inside `send`.
//
// With a non-empty backup path base the mails still queued when the client is destroyed are written
// to base + ".mail.backup" and sent by the next client created with the same base.

#include <email_kit/MailMessage.h>
#include <email_kit/SmtpClientConfig.h>
#include <email_kit/SmtpClientError.h>

#include <QObject>
#include <QString>

class SmtpClient : public QObject
{
    Q_OBJECT

public:
    static SmtpClient* create(const SmtpClientConfig& config, const QString& backupPathBase, QObject* parent);

    virtual const SmtpClientConfig& config() const = 0;
    virtual const QString& backupPathBase() const = 0;
    // True when queued. Refused: a null mail or configuration, a mail without recipients, and a
    // sender or recipient address holding a line break.
    virtual bool send(const MailMessage& mail, const QString& mailTag) = 0;

Q_SIGNALS:
    // Once per queued mail; an empty tag for mails restored from a backup file.
    void mailMessageSendingFinished(const QString& mailTag, SmtpClientError error);

protected:
    explicit SmtpClient(QObject* parent) : QObject(parent) {}
};
