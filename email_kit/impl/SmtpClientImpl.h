#pragma once

// The SmtpClient behind `SmtpClient::create`: a queue of pending mails sent strictly one at a time
// whenever its socket is Ready. At most one mail sender exists; it is deleted deferred, outside its
// own signal. Lives on the creating thread.

#include <email_kit/SmtpClient.h>
#include <email_kit/impl/PendingMail.h>

#include <QList>

namespace email_kit_impl
{
class SmtpMailSender;
class SmtpSocket;

class SmtpClientImpl : public SmtpClient
{
    Q_OBJECT

public:
    SmtpClientImpl(const SmtpClientConfig& config, const QString& backupPathBase, QObject* parent);
    ~SmtpClientImpl() override;

    const SmtpClientConfig& config() const override { return m_config; }
    const QString& backupPathBase() const override { return m_backupPathBase; }
    bool send(const MailMessage& mail, const QString& mailTag) override;

private Q_SLOTS:
    void onSocketStateChanged();
    void onMailSenderStateChanged();

private:
    void startNextMail();
    void discardMailSender();
    // Empties the queue first, so a mail a receiver queues meanwhile stays queued.
    void failPendingMails(SmtpClientError error);
    bool isPermanentlyDisconnected() const;

    SmtpClientConfig m_config;
    QString m_backupPathBase;
    QList<PendingMail> m_pendingMails;
    PendingMail m_currentMail;
    SmtpSocket* m_socket = nullptr;
    SmtpMailSender* m_mailSender = nullptr;
};
}
