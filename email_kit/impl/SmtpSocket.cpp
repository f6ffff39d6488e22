/*
 * Owns the network connection and moves it through Connecting, Connected and Ready, with
 * Disconnected reachable from each of them. setState does the work of each transition; the slots
 * translate network, line reader, timer and establisher events into calls to it. Whoever closes
 * the connection sets m_error first, because setState(Disconnected) uses it to decide on QUIT and
 * on reconnecting. Reply lines go out through newSmtpLine to the establisher during setup and to a
 * mail sender afterwards.
 */
#include "SmtpSocket.h"

#include <email_kit/impl/SmtpLineReader.h>
#include <email_kit/impl/SmtpSessionEstablisher.h>

#include <QPointer>
#include <QSslSocket>

namespace email_kit_impl
{
SmtpSocket::SmtpSocket(const SmtpClientConfig& config, QObject* parent) : QObject(parent), m_config(config)
{
    m_reconnectTimer.setSingleShot(true);
    m_reconnectTimer.setInterval(m_config.reconnectDelayMs());
    connect(&m_reconnectTimer, &QTimer::timeout, this, &SmtpSocket::reconnect);
    m_replyTimer.setSingleShot(true);
    m_replyTimer.setInterval(m_config.replyTimeoutMs());
    connect(&m_replyTimer, &QTimer::timeout, this, &SmtpSocket::onReplyTimedOut);
    // The first attempt starts from the event loop, so the creator can connect to the signals
    // first. start(0) also sets the timer's interval to 0, which is why setState passes the delay
    // explicitly later.
    m_reconnectTimer.start(0);
}

SmtpSocket::~SmtpSocket()
{
    setState(Disconnected);
    // Must follow setState, which may just have scheduled a reconnect.
    m_reconnectTimer.stop();
}

void SmtpSocket::write(const QByteArray& bytes)
{
    if (m_state != Ready || !m_networkSocket)
        return;
    m_networkSocket->write(bytes);
    expectReply();
}

void SmtpSocket::expectReply()
{
    // SmtpSessionEstablisher::writeCommand calls this even without a network socket; the timer
    // must not start for a closed connection.
    if (m_state == Disconnected)
        return;
    m_replyTimer.start();
}

// Call it only while Disconnected: Connecting creates a new network socket and does not close an
// earlier one.
void SmtpSocket::reconnect()
{
    setState(Connecting);
}

QString SmtpSocket::hostAndPort() const
{
    return m_config.host() + QLatin1Char(':') + QString::number(m_config.port());
}

void SmtpSocket::setState(State state)
{
    if (state == m_state)
        return;
    const State previousState = m_state;
    // Set before the work below, so a nested setState(Disconnected) during closing returns at
    // once.
    m_state = state;

    switch (state) {
    case Connecting: {
        qInfo().noquote() << "Connecting to:" << hostAndPort();
        m_error = SmtpSocketError();
        m_networkSocket = new QSslSocket(this);
        m_networkSocket->setSocketOption(QAbstractSocket::KeepAliveOption, 1);
        connect(m_networkSocket, &QAbstractSocket::stateChanged, this, &SmtpSocket::onSocketStateChanged);
        connect(m_networkSocket, &QAbstractSocket::errorOccurred, this, &SmtpSocket::onSocketErrorOccured);
        connect(m_networkSocket, &QSslSocket::sslErrors, this, &SmtpSocket::onSocketSslErrorsOccured);
        // As a child of the network socket the reader goes with it, so each connection starts with
        // a fresh reader and no fault flag.
        auto* reader = new SmtpLineReader(m_networkSocket, m_networkSocket);
        connect(reader, &SmtpLineReader::ready, this, &SmtpSocket::onLineRead);
        connect(reader, &SmtpLineReader::lineTooLong, this, &SmtpSocket::onLineTooLong);
        m_replyTimer.start();
        // Last: a failure may be reported from inside and close the connection at once.
        m_networkSocket->connectToHost(m_config.host(), m_config.port(), QIODevice::ReadWrite,
                                       QAbstractSocket::AnyIPProtocol);
        break;
    }
    case Connected:
        qInfo().noquote() << "Connected to:" << hostAndPort();
        m_replyTimer.start();
        m_establisher = new SmtpSessionEstablisher(this);
        connect(m_establisher, &SmtpSessionEstablisher::stateChanged, this,
                &SmtpSocket::onSmtpSessionEstablisherStateChanged);
        break;
    case Ready:
        // Done before stateChanged is emitted, so a mail sender started by a receiver does not
        // share the reply lines with the establisher.
        discardEstablisher();
        break;
    case Disconnected:
        qInfo().noquote() << "Connection closed:" << hostAndPort();
        m_replyTimer.stop();
        // Needs m_networkSocket to cut the establisher's link to it, so it comes before
        // closeNetworkSocket clears that pointer.
        discardEstablisher();
        closeNetworkSocket(previousState);
        // After any other error the socket stays Disconnected until reconnect() is called.
        if (m_error.isNull() || m_error.isRecoverable())
            m_reconnectTimer.start(m_config.reconnectDelayMs());
        break;
    }
    Q_EMIT stateChanged();
}

void SmtpSocket::closeNetworkSocket(State previousState)
{
    if (!m_networkSocket)
        return;
    QSslSocket* socket = m_networkSocket;
    m_networkSocket = nullptr;
    if (m_error.isNull() && previousState == Ready) {
        // Written directly, since m_state is already Disconnected and write() would drop it. The
        // flush tries to send it now; its reply is not awaited.
        socket->write("QUIT\r\n");
        if (socket->bytesToWrite() > 0)
            socket->flush();
    }
    // Whichever of an error and its state change came first closed the connection; the other
    // must not arrive.
    socket->disconnect();
    socket->disconnectFromHost();
    // Not a child any more: the network socket may be inside its own readyRead, and this object
    // may be destroyed before that returns.
    socket->setParent(nullptr);
    socket->deleteLater();
}

void SmtpSocket::discardEstablisher()
{
    if (!m_establisher)
        return;
    // It may be inside its own stateChanged emission: cut it off now, delete it later.
    SmtpSessionEstablisher* establisher = m_establisher;
    m_establisher = nullptr;
    establisher->disconnect();
    // Deletion is deferred, so the object lives on for a while. Without these cuts a late reply
    // line or encrypted signal could still make it write commands.
    disconnect(this, nullptr, establisher, nullptr);
    if (m_networkSocket)
        disconnect(m_networkSocket, nullptr, establisher, nullptr);
    // It outlives this object if the client goes inside the signal that brought us here.
    establisher->setParent(nullptr);
    establisher->deleteLater();
}

void SmtpSocket::onLineRead(const SmtpLine& line)
{
    // The timer is handled before the line is emitted, because a receiver may answer at once with
    // the next command and start it again; stopping it afterwards would leave that command without
    // a time-out. A line that does not end its reply grants the full time again for the next one.
    if (line.isLast)
        m_replyTimer.stop();
    else
        m_replyTimer.start();
    Q_EMIT newSmtpLine(line);
}

void SmtpSocket::onLineTooLong()
{
    if (m_state == Disconnected)
        return;
    qWarning().noquote() << QStringLiteral("SMTP server sent a reply line longer than %1 bytes")
                                .arg(SmtpLineReader::MaxLineLength);
    m_error = SmtpSocketError(SmtpSocketErrorKind::ServerError);
    setState(Disconnected);
}

// Covers connecting, the TLS handshake and replies alike, as all of them run on the same timer.
void SmtpSocket::onReplyTimedOut()
{
    if (m_state == Disconnected)
        return;
    qWarning() << "SMTP server did not answer within" << m_config.replyTimeoutMs() << "ms";
    m_error = SmtpSocketError(SmtpSocketErrorKind::TransientError);
    setState(Disconnected);
}

void SmtpSocket::onSocketStateChanged(QAbstractSocket::SocketState socketState)
{
    if (socketState == QAbstractSocket::ConnectedState) {
        setState(Connected);
    } else if (socketState == QAbstractSocket::UnconnectedState) {
        const QAbstractSocket::SocketError socketError =
            m_networkSocket ? m_networkSocket->error() : QAbstractSocket::UnknownSocketError;
        if (socketError == QAbstractSocket::UnknownSocketError && m_networkSocket) {
            // Qt reports some failures (a refused connection among them) with the state change
            // first and the error right after it: let the error decide when it comes.
            QMetaObject::invokeMethod(
                this,
                [this, socket = QPointer<QSslSocket>(m_networkSocket)] {
                    // Runs from the event loop. If the error arrived meanwhile, m_networkSocket is
                    // already null or belongs to a newer connection, and this does nothing.
                    // Otherwise the close counts as one without error.
                    if (socket && socket == m_networkSocket) {
                        m_error = SmtpSocketError();
                        setState(Disconnected);
                    }
                },
                Qt::QueuedConnection);
            return;
        }
        m_error = SmtpSocketError::fromSocketError(socketError);
        if (!m_error.isNull())
            qWarning() << "Socket Error:" << socketError;
        setState(Disconnected);
    }
}

void SmtpSocket::onSocketErrorOccured(QAbstractSocket::SocketError socketError)
{
    qWarning() << "Socket Error:" << socketError;
    m_error = SmtpSocketError::fromSocketError(socketError);
    setState(Disconnected);
}

void SmtpSocket::onSocketSslErrorsOccured(const QList<QSslError>& errors)
{
    // Logging is enough: as ignoreSslErrors() is not called, Qt aborts the handshake and reports
    // SslHandshakeFailedError, which closes the connection through onSocketErrorOccured.
    qWarning() << "SSL Handshake failed:" << errors;
}

void SmtpSocket::onSmtpSessionEstablisherStateChanged()
{
    // setState clears m_establisher for Ready and Disconnected, so nothing after the switch may
    // use it. Signals for intermediate states fall through to the default.
    if (!m_establisher)
        return;
    switch (m_establisher->state()) {
    case SmtpSessionEstablisher::SessionReady:
        setState(Ready);
        break;
    case SmtpSessionEstablisher::AuthFailed:
        m_error = SmtpSocketError(SmtpSocketErrorKind::AuthenticationError);
        setState(Disconnected);
        break;
    case SmtpSessionEstablisher::EncryptionUnavailable:
        m_error = SmtpSocketError(SmtpSocketErrorKind::EncryptionError);
        setState(Disconnected);
        break;
    case SmtpSessionEstablisher::SessionFailed:
        m_error = SmtpSocketError(SmtpSocketErrorKind::ServerError);
        setState(Disconnected);
        break;
    default:
        break;
    }
}
}

#include "moc_SmtpSocket.cpp"
