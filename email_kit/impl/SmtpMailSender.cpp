/*
 * Runs one mail transaction as a state machine in which each accepted reply triggers the next
 * command. setState takes a Sending state as a request, writes its command and rests in the
 * matching WaitingFor state, where onNewSmtpLine judges the reply. Sent and Failed write nothing
 * and only emit stateChanged.
 */
#include "SmtpMailSender.h"

#include <email_kit/impl/MailContent.h>
#include <email_kit/impl/SmtpSocket.h>

#include <QDateTime>

namespace email_kit_impl
{
SmtpMailSender::SmtpMailSender(SmtpSocket* socket, const PendingMail& mail, QObject* parent)
    : QObject(parent), m_socket(socket), m_mail(mail)
{
    connect(socket, &SmtpSocket::newSmtpLine, this, &SmtpMailSender::onNewSmtpLine);
    // The stateChanged emitted by this call reaches nobody, because no receiver can be connected
    // before the constructor returns.
    setState(SendingMailFrom);
}

void SmtpMailSender::setState(State state)
{
    if (state == m_state)
        return;
    m_state = state;

    const MailMessage& mail = m_mail.mailMessage();
    switch (state) {
    case SendingMailFrom:
        m_state = WaitingForMailFromReply;
        m_socket->write(QStringLiteral("MAIL FROM: <%1>\r\n").arg(mail.sender().address()).toLatin1());
        break;
    case SendingRcptTo: {
        // The request must not stay in m_state: the equality check above would then swallow the
        // SendingRcptTo for a second recipient.
        m_state = WaitingForRcptToReply;
        const QString address = mail.recipients().value(m_nextRecipientIndex).address();
        ++m_nextRecipientIndex;
        m_socket->write(QStringLiteral("RCPT TO: <%1>\r\n").arg(address).toLatin1());
        break;
    }
    case SendingData:
        m_state = WaitingForDataReply;
        m_socket->write("DATA\r\n");
        break;
    case SendingContent:
        m_state = WaitingForContentReply;
        m_socket->write(buildMailContent(mail, QDateTime::currentDateTime(), newMailBoundary()));
        break;
    case Sent:
    case Failed:
        break;
    default:
        return;
    }
    Q_EMIT stateChanged();
}

void SmtpMailSender::onNewSmtpLine(const SmtpLine& line)
{
    if (!line.isLast)
        return;
    switch (m_state) {
    case WaitingForMailFromReply:
        if (line.code == 250) {
            setState(SendingRcptTo);
        } else {
            qInfo() << "SMTP Server MAIL FROM command failed, code:" << line.code;
            setState(Failed);
        }
        break;
    case WaitingForRcptToReply:
        // 251: the server forwards to another mailbox; accepted all the same.
        if (line.code == 250 || line.code == 251) {
            // The index already counts the recipient just answered for. With two recipients it is
            // 1 after the first reply, so another RCPT TO follows, and 2 after the second, so DATA
            // follows.
            setState(m_nextRecipientIndex < m_mail.mailMessage().recipients().size() ? SendingRcptTo : SendingData);
        } else {
            qInfo() << "SMTP Server RECEIPT TO command failed, code:" << line.code;
            // One refused recipient fails the whole mail, even if earlier ones were accepted.
            setState(Failed);
        }
        break;
    case WaitingForDataReply:
        if (line.code == 354) {
            setState(SendingContent);
        } else {
            qInfo() << "SMTP Server DATA command failed, code:" << line.code;
            setState(Failed);
        }
        break;
    case WaitingForContentReply:
        if (line.code == 250) {
            setState(Sent);
        } else {
            qInfo() << "SMTP Server CONTENT sending failed, code:" << line.code;
            setState(Failed);
        }
        break;
    default:
        break;
    }
}
}

#include "moc_SmtpMailSender.cpp"
