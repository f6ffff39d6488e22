/*
 * Works through a queue of mails over one socket, with at most one mail sender at a time. A mail
 * enters through send, moves from m_pendingMails to m_currentMail when startNextMail gives it to a
 * sender, and leaves when its result is emitted. Changes of the socket's state start the next
 * mail, put the current one back or fail the whole queue. Members are brought up to date before a
 * result is emitted, because a receiver may call send or delete the client from its slot.
 */
#include "SmtpClientImpl.h"

#include <email_kit/impl/MailBackup.h>
#include <email_kit/impl/SmtpMailSender.h>
#include <email_kit/impl/SmtpSocket.h>

#include <QPointer>
#include <QTimer>

namespace email_kit_impl
{
namespace
{
bool hasLineBreak(const QString& text)
{
    return text.contains(QLatin1Char('\r')) || text.contains(QLatin1Char('\n'));
}
}

SmtpClientImpl::SmtpClientImpl(const SmtpClientConfig& config, const QString& backupPathBase, QObject* parent)
    : SmtpClient(parent), m_config(config), m_backupPathBase(backupPathBase)
{
    m_socket = new SmtpSocket(m_config, this);
    // Filled before the socket's signal is connected, so the first onSocketStateChanged already
    // finds the restored mails.
    m_pendingMails = readMailBackup(m_backupPathBase);
    connect(m_socket, &SmtpSocket::stateChanged, this, &SmtpClientImpl::onSocketStateChanged);
}

SmtpClientImpl::~SmtpClientImpl()
{
    writeMailBackup(m_backupPathBase, m_pendingMails);
    // The socket says QUIT while this object is still whole, and reports to nobody.
    disconnect(m_socket, nullptr, this, nullptr);
    // Keeps the sender from calling onMailSenderStateChanged while the socket goes down, which
    // could emit a result and start another mail.
    if (m_mailSender)
        m_mailSender->disconnect();
    delete m_socket;
}

bool SmtpClientImpl::send(const MailMessage& mail, const QString& mailTag)
{
    if (mail.isNull()) {
        qWarning() << "Mail message is null";
        return false;
    }
    if (m_config.isNull()) {
        qCritical() << "SMTP config is is null";
        return false;
    }
    if (mail.recipients().isEmpty()) {
        qWarning() << "Mail message has no recipients";
        return false;
    }
    // A line break would add lines to the commands and headers.
    if (hasLineBreak(mail.sender().address()))
        return false;
    for (const MailAddress& recipient : mail.recipients()) {
        if (hasLineBreak(recipient.address()))
            return false;
    }

    m_pendingMails.append(PendingMail(mail, mailTag));
    if (isPermanentlyDisconnected()) {
        // Never sent: report it, from the event loop rather than from inside send.
        QTimer::singleShot(0, this, [this] {
            // Checked again because the state may have changed since send. After several sends in
            // a row the first timer fails all the mails, and the later ones find an empty queue.
            if (isPermanentlyDisconnected())
                failPendingMails(m_socket->error().clientError());
        });
        return true;
    }
    // Does nothing unless the socket is Ready and no mail is under way; the mail then waits for a
    // later state change.
    startNextMail();
    return true;
}

// The error decides: a socket that is Disconnected without an error, or with a recoverable one,
// may still become Ready, so its mails keep waiting.
bool SmtpClientImpl::isPermanentlyDisconnected() const
{
    return m_socket->state() == SmtpSocket::Disconnected && !m_socket->error().isNull()
        && !m_socket->error().isRecoverable();
}

void SmtpClientImpl::startNextMail()
{
    if (m_socket->state() != SmtpSocket::Ready || m_mailSender || m_pendingMails.isEmpty())
        return;
    m_currentMail = m_pendingMails.takeFirst();
    m_mailSender = new SmtpMailSender(m_socket, m_currentMail, this);
    connect(m_mailSender, &SmtpMailSender::stateChanged, this, &SmtpClientImpl::onMailSenderStateChanged);
}

void SmtpClientImpl::discardMailSender()
{
    if (!m_mailSender)
        return;
    // It may be inside its own stateChanged emission: cut it off now, delete it later.
    SmtpMailSender* sender = m_mailSender;
    m_mailSender = nullptr;
    sender->disconnect();
    // The next sender uses the same socket, whose signals must not reach this one while it waits
    // for deletion.
    disconnect(m_socket, nullptr, sender, nullptr);
    // It outlives this client if a receiver of the result deletes the client.
    sender->setParent(nullptr);
    sender->deleteLater();
}

void SmtpClientImpl::onMailSenderStateChanged()
{
    if (!m_mailSender)
        return;
    const SmtpMailSender::State state = m_mailSender->state();
    if (state != SmtpMailSender::Sent && state != SmtpMailSender::Failed)
        return;
    // The tag is copied out before the mail is reset. If a receiver calls send, that call may
    // already start the next mail, and the startNextMail below then returns at once.
    const QString tag = m_currentMail.mailTag();
    m_currentMail = PendingMail();
    discardMailSender();
    QPointer<SmtpClientImpl> self(this);
    Q_EMIT mailMessageSendingFinished(tag, state == SmtpMailSender::Sent ? SmtpClientError::NoError
                                                                           : SmtpClientError::SmtpServerError);
    if (self)
        startNextMail();
}

void SmtpClientImpl::onSocketStateChanged()
{
    if (m_socket->state() == SmtpSocket::Ready) {
        startNextMail();
        return;
    }
    // The socket left Ready with a mail under way. Unless it was Sent, the mail returns to the
    // head of the queue, so it keeps its place for the next connection or fails with the others
    // below.
    if (m_mailSender) {
        if (m_mailSender->state() != SmtpMailSender::Sent)
            m_pendingMails.prepend(m_currentMail);
        m_currentMail = PendingMail();
        discardMailSender();
    }
    const SmtpSocketError error = m_socket->error();
    if (error.isNull() || error.isRecoverable())
        return;
    failPendingMails(error.clientError());
}

void SmtpClientImpl::failPendingMails(SmtpClientError error)
{
    // Empties the queue before the first result goes out, so a mail that a receiver queues
    // meanwhile is not part of this round.
    const QList<PendingMail> failed = std::exchange(m_pendingMails, {});
    // A receiver may delete the client on its result.
    QPointer<SmtpClientImpl> self(this);
    for (const PendingMail& mail : failed) {
        Q_EMIT mailMessageSendingFinished(mail.mailTag(), error);
        if (!self)
            return;
    }
}
}

#include "moc_SmtpClientImpl.cpp"
