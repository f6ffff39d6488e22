#pragma once

// Carries one mail over a Ready `SmtpSocket`: MAIL FROM, one RCPT TO per recipient, DATA and the
// MIME content, each after the server accepted the previous step; ends in Sent or Failed. Starts
// inside its constructor. The client deletes it, deferred, once it reports a final state.
// Lives on the client's thread.

#include <email_kit/impl/PendingMail.h>
#include <email_kit/impl/SmtpLine.h>

#include <QObject>

namespace email_kit_impl
{
class SmtpSocket;

class SmtpMailSender : public QObject
{
    Q_OBJECT

public:
    enum State : int {
        Idle = 0,
        SendingMailFrom = 1,
        WaitingForMailFromReply = 2,
        SendingRcptTo = 3,
        WaitingForRcptToReply = 4,
        SendingData = 5,
        WaitingForDataReply = 6,
        SendingContent = 7,
        WaitingForContentReply = 8,
        Sent = 9,
        Failed = 10,
    };
    Q_ENUM(State)

    SmtpMailSender(SmtpSocket* socket, const PendingMail& mail, QObject* parent);

    State state() const { return m_state; }

Q_SIGNALS:
    void stateChanged();

public Q_SLOTS:
    void onNewSmtpLine(const email_kit_impl::SmtpLine& line);
    void setState(email_kit_impl::SmtpMailSender::State state);

private:
    SmtpSocket* m_socket;
    State m_state = Idle;
    PendingMail m_mail;
    int m_nextRecipientIndex = 0;
};
}
