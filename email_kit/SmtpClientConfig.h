#pragma once

// The settings of one SMTP client: where the server is, how the connection is secured, and the
// account it authenticates with. A copyable value; any thread.

#include <email_kit/SmtpConnectionMode.h>

#include <QString>
#include <QtGlobal>

class SmtpClientConfig
{
public:
    static constexpr int kDefaultReconnectDelayMs = 5000;
    static constexpr int kDefaultReplyTimeoutMs = 60000;

    // A null configuration: `SmtpClient::send` refuses to work with it.
    SmtpClientConfig() = default;
    SmtpClientConfig(SmtpConnectionMode connectionMode, const QString& host, quint16 port, const QString& userName,
                     const QString& password, bool isUnencryptedConnectionAllowed);
    // Mode Smtp, encryption required.
    SmtpClientConfig(const QString& host, quint16 port, const QString& userName, const QString& password);

    bool isNull() const { return m_isNull; }
    SmtpConnectionMode connectionMode() const { return m_connectionMode; }
    // Also the argument of EHLO and the name the server certificate must carry.
    const QString& host() const { return m_host; }
    quint16 port() const { return m_port; }
    const QString& userName() const { return m_userName; }
    const QString& password() const { return m_password; }
    // True: authenticate and send over plain TCP; STARTTLS is then never tried.
    bool isUnencryptedConnectionAllowed() const { return m_isUnencryptedConnectionAllowed; }

    // Wait before connecting again after a transient failure.
    int reconnectDelayMs() const { return m_reconnectDelayMs; }
    void setReconnectDelayMs(int milliseconds) { m_reconnectDelayMs = milliseconds; }
    // A server that leaves a command (or the greeting, or the connection attempt) unanswered this
    // long has its connection closed as a transient failure, so the mail goes again after the
    // reconnect instead of waiting for ever.
    int replyTimeoutMs() const { return m_replyTimeoutMs; }
    void setReplyTimeoutMs(int milliseconds) { m_replyTimeoutMs = milliseconds; }

private:
    bool m_isNull = true;
    SmtpConnectionMode m_connectionMode = SmtpConnectionMode::Smtp;
    QString m_host;
    quint16 m_port = 0;
    QString m_userName;
    QString m_password;
    bool m_isUnencryptedConnectionAllowed = false;
    int m_reconnectDelayMs = kDefaultReconnectDelayMs;
    int m_replyTimeoutMs = kDefaultReplyTimeoutMs;
};
