#pragma once

// The one connection of an SMTP client: connects, has the session set up by a
// `SmtpSessionEstablisher`, reports `Ready` when mail may be sent, forwards every reply line,
// closes with QUIT, and reconnects after transient failures. Lives on the client's thread.
//
// TLS comes from the process-wide default configuration: the chain and the configured host name
// are verified, and TLS errors are logged, never ignored. A server that leaves a command unanswered
// for the configured reply time-out is dropped as a transient failure; one whose reply line runs
// past the line reader's bound has broken the protocol and is dropped as a server error.

#include <email_kit/SmtpClientConfig.h>
#include <email_kit/impl/SmtpLine.h>
#include <email_kit/impl/SmtpSocketError.h>

#include <QAbstractSocket>
#include <QList>
#include <QObject>
#include <QSslError>
#include <QTimer>

class QSslSocket;

namespace email_kit_impl
{
class SmtpSessionEstablisher;

class SmtpSocket : public QObject
{
    Q_OBJECT

public:
    enum State : int {
        Disconnected = 0,
        Connecting = 1,
        Connected = 2,
        Ready = 3,
    };
    Q_ENUM(State)

    SmtpSocket(const SmtpClientConfig& config, QObject* parent);
    ~SmtpSocket() override;

    const SmtpClientConfig& config() const { return m_config; }
    State state() const { return m_state; }
    SmtpSocketError error() const { return m_error; }
    // Null unless connecting or connected. The establisher writes its commands to it directly.
    QSslSocket* networkSocket() const { return m_networkSocket; }

    // Only while Ready: the mail transaction writes through here. Starts the reply time-out.
    void write(const QByteArray& bytes);
    // (Re)starts the reply time-out after a command was written or a TLS handshake started.
    void expectReply();

Q_SIGNALS:
    void stateChanged();
    void newSmtpLine(const email_kit_impl::SmtpLine& line);

public Q_SLOTS:
    void reconnect();
    void onSocketStateChanged(QAbstractSocket::SocketState socketState);
    void onSmtpSessionEstablisherStateChanged();
    void onSocketErrorOccured(QAbstractSocket::SocketError socketError);
    void onSocketSslErrorsOccured(const QList<QSslError>& errors);

private Q_SLOTS:
    void onLineRead(const email_kit_impl::SmtpLine& line);
    void onLineTooLong();
    void onReplyTimedOut();

private:
    void setState(State state);
    void closeNetworkSocket(State previousState);
    void discardEstablisher();
    QString hostAndPort() const;

    SmtpClientConfig m_config;
    State m_state = Disconnected;
    QSslSocket* m_networkSocket = nullptr;
    SmtpSessionEstablisher* m_establisher = nullptr;
    SmtpSocketError m_error;
    QTimer m_reconnectTimer;
    QTimer m_replyTimer;
};
}
