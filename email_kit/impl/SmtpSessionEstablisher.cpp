/*
 * Drives the session setup as a state machine fed by the socket's reply lines. onNewSmtpLine
 * judges a reply and calls setState with a Sending state, which writes the command and moves on to
 * the WaitingFor state for its answer. After EHLO the collected extensions and the configuration
 * decide between STARTTLS and authentication. The final states only emit stateChanged; SmtpSocket
 * reads the result from state() and turns it into its own state or error.
 */
#include "SmtpSessionEstablisher.h"

#include <email_kit/impl/SmtpSocket.h>

#include <QSslSocket>

namespace email_kit_impl
{
SmtpSessionEstablisher::SmtpSessionEstablisher(SmtpSocket* socket) : QObject(socket), m_socket(socket)
{
    connect(socket, &SmtpSocket::newSmtpLine, this, &SmtpSessionEstablisher::onNewSmtpLine);
    const bool isSmtps = socket->config().connectionMode() == SmtpConnectionMode::Smtps;
    qInfo().noquote() << "Starting" << (isSmtps ? "SMTPS" : "SMTP") << "session...";
    // With SMTPS the handshake comes before the greeting, which then arrives encrypted; m_state is
    // WaitingForGreeting in both modes.
    if (isSmtps)
        startClientEncryption();
}

// Bypasses SmtpSocket::write, which drops everything unless the socket is Ready, and Ready is
// reached only through SessionReady.
void SmtpSessionEstablisher::writeCommand(const QByteArray& bytes)
{
    if (QSslSocket* networkSocket = m_socket->networkSocket())
        networkSocket->write(bytes);
    m_socket->expectReply();
}

void SmtpSessionEstablisher::startClientEncryption()
{
    qInfo() << "Starting client encryption...";
    if (QSslSocket* networkSocket = m_socket->networkSocket()) {
        // The handshake itself yields no reply line, so the time-out runs on until the greeting
        // (SMTPS) or until the second EHLO restarts it (STARTTLS).
        m_socket->expectReply();
        networkSocket->startClientEncryption();
    }
}

void SmtpSessionEstablisher::setState(State state)
{
    if (state == m_state)
        return;
    m_state = state;

    const SmtpClientConfig& config = m_socket->config();
    switch (state) {
    case SendingEhlo:
        qInfo() << "Sending EHLO message...";
        // The EHLO after STARTTLS starts from an empty map, so nothing announced before encryption
        // influences the choice of mechanism.
        m_extensions.clear();
        m_state = WaitingForEhloReply;
        writeCommand("EHLO " + config.host().toUtf8() + "\r\n");
        break;
    case SendingStartTls:
        qInfo() << "Sending STARTTLS command...";
        m_state = WaitingForStartTlsReply;
        writeCommand("STARTTLS\r\n");
        break;
    case SendingAuthPlain: {
        qInfo() << "Starting AUTH PLAIN...";
        // AUTH PLAIN expects authorization identity, NUL, user name, NUL, password; the identity
        // is left empty here. User "ab" with password "cd" gives the six bytes NUL a b NUL c d,
        // sent as eight base64 characters.
        const QByteArray credentials = '\0' + config.userName().toUtf8() + '\0' + config.password().toUtf8();
        m_state = WaitingForAuthReply;
        writeCommand("AUTH PLAIN " + credentials.toBase64() + "\r\n");
        break;
    }
    case SendingAuthLogin:
        qInfo() << "Starting AUTH LOGIN...";
        m_state = WaitingForAuthLoginChallenge;
        writeCommand("AUTH LOGIN\r\n");
        break;
    case SendingAuthLoginUserName:
        qInfo() << "Sending AUTH LOGIN USERNAME credential";
        // The same state as after AUTH LOGIN: the server's next challenge decides which credential
        // goes out, not a fixed order here.
        m_state = WaitingForAuthLoginChallenge;
        writeCommand(config.userName().toUtf8().toBase64() + "\r\n");
        break;
    case SendingAuthLoginPassword:
        qInfo() << "Sending AUTH LOGIN PASSWORD credential";
        m_state = WaitingForAuthReply;
        writeCommand(config.password().toUtf8().toBase64() + "\r\n");
        break;
    case SessionReady:
    case AuthFailed:
    case EncryptionUnavailable:
    case SessionFailed:
        break;
    // A WaitingFor state requested directly is stored without a command or a signal; the STARTTLS
    // branch of onNewSmtpLine relies on this.
    default:
        return;
    }
    Q_EMIT stateChanged();
}

// Returns the next request for setState. After STARTTLS this runs a second time, and isEncrypted()
// then leads to authentication instead of another STARTTLS. If the configuration allows an
// unencrypted connection, STARTTLS is not requested even when offered.
SmtpSessionEstablisher::State SmtpSessionEstablisher::stateAfterEhlo() const
{
    const SmtpClientConfig& config = m_socket->config();
    const QSslSocket* networkSocket = m_socket->networkSocket();
    const bool isEncrypted = networkSocket && networkSocket->isEncrypted();
    if (config.connectionMode() == SmtpConnectionMode::Smtps || config.isUnencryptedConnectionAllowed()
        || isEncrypted) {
        // "250-AUTH PLAIN LOGIN" was stored as key "AUTH" with value "PLAIN LOGIN", which splits
        // into two names and selects AUTH PLAIN. Without an AUTH line the list is empty and AUTH
        // LOGIN is tried.
        const QStringList mechanisms = m_extensions.value(QStringLiteral("AUTH")).split(QLatin1Char(' '),
                                                                                       Qt::SkipEmptyParts);
        return mechanisms.contains(QStringLiteral("PLAIN")) ? SendingAuthPlain : SendingAuthLogin;
    }
    if (m_extensions.contains(QStringLiteral("STARTTLS")))
        return SendingStartTls;
    qWarning() << "SMTP Server doesn't support STARTTLS, but Client (config) requires encrypted connection";
    return EncryptionUnavailable;
}

void SmtpSessionEstablisher::onNewSmtpLine(const SmtpLine& line)
{
    if (m_state == WaitingForEhloReply) {
        // Each line of the reply must be stored before the isLast check, since the last one names
        // an extension too. The first line, the server's own introduction, also lands in the map.
        m_extensions.insert(line.keyword, line.text);
        if (!line.isLast)
            return;
        if (line.code == 250) {
            qInfo() << "SMTP EHLO success. Available extensions:" << m_extensions;
            setState(stateAfterEhlo());
        } else {
            qWarning() << "SMTP EHLO failed, code:" << line.code;
            setState(SessionFailed);
        }
        return;
    }
    if (!line.isLast)
        return;

    switch (m_state) {
    case WaitingForGreeting:
        if (line.code == 220) {
            setState(SendingEhlo);
        } else {
            qInfo() << "SMTP Server opening message failure, code:" << line.code;
            setState(SessionFailed);
        }
        break;
    case WaitingForStartTlsReply:
        if (line.code == 220) {
            QSslSocket* networkSocket = m_socket->networkSocket();
            if (!networkSocket)
                return;
            // After STARTTLS the server sends no second greeting, so the encrypted signal triggers
            // the next EHLO. It is connected before the handshake starts;
            // SmtpSocket::discardEstablisher cuts this connection.
            connect(networkSocket, &QSslSocket::encrypted, this, [this] { setState(SendingEhlo); });
            setState(WaitingForGreeting);
            startClientEncryption();
        } else {
            qWarning() << "SMTP STARTTLS procedure failed, code:" << line.code;
            setState(SessionFailed);
        }
        break;
    case WaitingForAuthLoginChallenge:
        if (line.code == 334) {
            // The challenge is the first word after the code, so the line reader delivers it in
            // keyword. It is base64: a decoded "User Name:" becomes "UserName:" below and matches
            // without regard to case.
            const QString challenge = QString::fromLatin1(QByteArray::fromBase64(line.keyword.toLatin1()));
            // Servers say "Username:" or "User Name": blanks do not count.
            const QString compact = QString(challenge).remove(QLatin1Char(' '));
            if (compact.startsWith(QStringLiteral("USERNAME"), Qt::CaseInsensitive)) {
                setState(SendingAuthLoginUserName);
            } else if (compact.startsWith(QStringLiteral("PASSWORD"), Qt::CaseInsensitive)) {
                setState(SendingAuthLoginPassword);
            } else {
                qWarning().noquote()
                    << "SMTP AUTH LOGIN procedure failed, server requested unknown credential:" << challenge;
                setState(SessionFailed);
            }
        } else {
            qWarning() << "SMTP AUTH LOGIN procedure failed, code:" << line.code;
            setState(SessionFailed);
        }
        break;
    case WaitingForAuthReply:
        if (line.code == 235) {
            qInfo() << "SMTP session ready..";
            setState(SessionReady);
        } else {
            qWarning() << "SMTP AUTH procedure failed, code:" << line.code;
            // Kept apart from SessionFailed because SmtpSocket reports this one as an
            // authentication error and the other as a server error.
            setState(AuthFailed);
        }
        break;
    default:
        break;
    }
}
}

#include "moc_SmtpSessionEstablisher.cpp"
