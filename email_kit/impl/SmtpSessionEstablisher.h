#pragma once

// Takes a freshly connected `SmtpSocket` from the server greeting to an authenticated session:
// greeting, EHLO, STARTTLS and a second EHLO on a plain connection that must be encrypted, then
// AUTH PLAIN (when offered) or AUTH LOGIN. Each reply is judged by its last line. Exists only while
// its socket is Connected; the socket deletes it, deferred, once a final state is reported.
// Credentials are written to the server only, never logged.

#include <email_kit/impl/SmtpLine.h>

#include <QMap>
#include <QObject>
#include <QString>

namespace email_kit_impl
{
class SmtpSocket;

class SmtpSessionEstablisher : public QObject
{
    Q_OBJECT

public:
    enum State : int {
        WaitingForGreeting = 0,
        SendingEhlo = 1,
        WaitingForEhloReply = 2,
        SendingStartTls = 3,
        WaitingForStartTlsReply = 4,
        SendingAuthPlain = 5,
        SendingAuthLogin = 6,
        WaitingForAuthLoginChallenge = 7,
        SendingAuthLoginUserName = 8,
        SendingAuthLoginPassword = 9,
        WaitingForAuthReply = 10,
        SessionReady = 11,
        AuthFailed = 12,
        EncryptionUnavailable = 13,
        SessionFailed = 14,
    };
    Q_ENUM(State)

    explicit SmtpSessionEstablisher(SmtpSocket* socket);

    State state() const { return m_state; }

Q_SIGNALS:
    void stateChanged();

public Q_SLOTS:
    void onNewSmtpLine(const email_kit_impl::SmtpLine& line);
    void setState(email_kit_impl::SmtpSessionEstablisher::State state);

private:
    void writeCommand(const QByteArray& bytes);
    void startClientEncryption();
    State stateAfterEhlo() const;

    SmtpSocket* m_socket;
    State m_state = WaitingForGreeting;
    QMap<QString, QString> m_extensions;
};
}
