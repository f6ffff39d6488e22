#pragma once

// Why the SMTP connection closed, and whether that is worth a reconnect. A copyable value.

#include <email_kit/SmtpClientError.h>

#include <QAbstractSocket>

namespace email_kit_impl
{
enum class SmtpSocketErrorKind : int {
    // Refused, dropped, timed out: reconnect and keep the queue.
    TransientError = 1,
    // TLS failed, or encryption is required and the server offers none.
    EncryptionError = 2,
    // The server refused a step of the session set-up.
    ServerError = 3,
    AuthenticationError = 4,
    // Host not found, address in use, proxy trouble and the rest.
    OtherSocketError = 5,
};

class SmtpSocketError
{
public:
    SmtpSocketError() = default;
    explicit SmtpSocketError(SmtpSocketErrorKind kind) : m_isNull(false), m_kind(kind) {}

    // UnknownSocketError gives the null error.
    static SmtpSocketError fromSocketError(QAbstractSocket::SocketError error);

    bool isNull() const { return m_isNull; }
    SmtpSocketErrorKind kind() const { return m_kind; }
    bool isRecoverable() const { return !m_isNull && m_kind == SmtpSocketErrorKind::TransientError; }
    SmtpClientError clientError() const;

private:
    bool m_isNull = true;
    SmtpSocketErrorKind m_kind = SmtpSocketErrorKind::TransientError;
};
}
