/*
 * Translates errors in two steps: Qt's socket errors into the kinds SmtpSocket works with, and
 * those kinds into the coarser errors of the client interface. A failed TLS handshake, for
 * example, becomes EncryptionError and then ConnectionError, the same result as a refused
 * connection.
 */
#include "SmtpSocketError.h"

namespace email_kit_impl
{
SmtpSocketError SmtpSocketError::fromSocketError(QAbstractSocket::SocketError error)
{
    switch (error) {
    // Qt's error() also returns this value when no error has occurred.
    case QAbstractSocket::UnknownSocketError:
        return SmtpSocketError();
    case QAbstractSocket::ConnectionRefusedError:
    case QAbstractSocket::RemoteHostClosedError:
    case QAbstractSocket::SocketResourceError:
    case QAbstractSocket::SocketTimeoutError:
    case QAbstractSocket::NetworkError:
    case QAbstractSocket::OperationError:
    case QAbstractSocket::TemporaryError:
        return SmtpSocketError(SmtpSocketErrorKind::TransientError);
    case QAbstractSocket::SslHandshakeFailedError:
    case QAbstractSocket::SslInternalError:
    case QAbstractSocket::SslInvalidUserDataError:
        return SmtpSocketError(SmtpSocketErrorKind::EncryptionError);
    // HostNotFoundError, for one, ends up here and reaches the client as InconsistentStateError.
    default:
        return SmtpSocketError(SmtpSocketErrorKind::OtherSocketError);
    }
}

SmtpClientError SmtpSocketError::clientError() const
{
    if (m_isNull)
        return SmtpClientError::NoError;
    switch (m_kind) {
    case SmtpSocketErrorKind::TransientError:
    case SmtpSocketErrorKind::EncryptionError:
        return SmtpClientError::ConnectionError;
    case SmtpSocketErrorKind::ServerError:
        return SmtpClientError::SmtpServerError;
    case SmtpSocketErrorKind::AuthenticationError:
        return SmtpClientError::AuthError;
    case SmtpSocketErrorKind::OtherSocketError:
        return SmtpClientError::InconsistentStateError;
    }
    // Reached only for a value outside the cases above. With no default in the switch, compilers
    // can warn when a new kind is left out.
    return SmtpClientError::InconsistentStateError;
}
}
