/*
 * Accepts connections on the loopback address and plays the server's side of an SMTP session.
 * Arriving bytes are cut into CR LF lines, or gathered into one message while content is being
 * received, and go to answer(), which picks the reply and carries out what it implies: content
 * mode, TLS or closing. One index names a connection in both m_connections and m_transcripts.
 * Entries are appended and never removed, and a null socket marks a closed connection, so the
 * indexes captured by the slots stay valid.
 */
#include "ScriptedSmtpPeer.h"

#include <QSslSocket>

ScriptedSmtpPeer::ScriptedSmtpPeer(QObject* parent) : QObject(parent)
{
    connect(&m_server, &QTcpServer::newConnection, this, &ScriptedSmtpPeer::onNewConnection);
}

bool ScriptedSmtpPeer::listen(quint16 port)
{
    return m_server.listen(QHostAddress::LocalHost, port);
}

QByteArray ScriptedSmtpPeer::clientBytes(int connection) const
{
    QByteArray bytes;
    for (const QByteArray& entry : m_transcripts.value(connection)) {
        if (entry.startsWith("C: "))
            bytes += entry.mid(3);
    }
    return bytes;
}

void ScriptedSmtpPeer::sendToLast(const QByteArray& bytes)
{
    if (m_connections.isEmpty() || !m_connections.last().socket)
        return;
    m_transcripts.last().append("S: " + bytes);
    m_connections.last().socket->write(bytes);
}

void ScriptedSmtpPeer::dropLast()
{
    if (m_connections.isEmpty() || !m_connections.last().socket)
        return;
    m_transcripts.last().append("S: <drop>");
    // The pointer is cleared before abort(), so code that runs because of the close already finds
    // the connection gone. deleteLater() keeps the object alive until control is back in the event
    // loop.
    QTcpSocket* socket = std::exchange(m_connections.last().socket, nullptr);
    socket->abort();
    socket->deleteLater();
}

// Makes each socket a QSslSocket, where the base class would make a plain QTcpSocket. The
// static_casts in this file rely on that, and it lets a plain connection turn to TLS after
// STARTTLS.
void ScriptedSmtpPeer::Server::incomingConnection(qintptr descriptor)
{
    auto* socket = new QSslSocket(this);
    if (socket->setSocketDescriptor(descriptor))
        addPendingConnection(socket);
    else
        delete socket;
}

void ScriptedSmtpPeer::onNewConnection()
{
    while (QTcpSocket* socket = m_server.nextPendingConnection()) {
        const int index = int(m_connections.size());
        m_connections.append(Connection{socket, {}, false, {}});
        m_transcripts.append(QList<QByteArray>());
        connect(socket, &QTcpSocket::readyRead, this, [this, index] { onReadyRead(index); });
        auto* sslSocket = static_cast<QSslSocket*>(socket);
        sslSocket->setSslConfiguration(tls);
        if (implicitTls) {
            connect(sslSocket, &QSslSocket::encrypted, this, [this, index] { greet(index); });
            sslSocket->startServerEncryption();
        } else {
            greet(index);
        }
    }
}

void ScriptedSmtpPeer::greet(int index)
{
    if (greeting.isEmpty() || !m_connections[index].socket)
        return;
    m_transcripts[index].append("S: " + greeting);
    m_connections[index].socket->write(greeting);
}

void ScriptedSmtpPeer::onReadyRead(int index)
{
    Connection& connection = m_connections[index];
    if (!connection.socket)
        return;
    connection.buffer += connection.socket->readAll();
    qsizetype end;
    // One read may hold several lines or part of one; a partial line waits in the buffer. The
    // entry is looked up afresh for each line, because answer() runs the test's responder and may
    // close the socket.
    while (m_connections[index].socket && (end = m_connections[index].buffer.indexOf("\r\n")) >= 0) {
        Connection& current = m_connections[index];
        const QByteArray line = current.buffer.left(end + 2);
        current.buffer.remove(0, end + 2);
        if (current.inData) {
            current.content += line;
            if (line != ".\r\n")
                continue;
            current.inData = false;
            const QByteArray content = std::exchange(current.content, {});
            m_transcripts[index].append("C: " + content);
            answer(index, content);
        } else {
            m_transcripts[index].append("C: " + line);
            answer(index, line);
        }
    }
}

void ScriptedSmtpPeer::answer(int index, const QByteArray& line)
{
    QByteArray reply = respond ? respond(index, line) : QByteArray();
    if (reply.isEmpty())
        reply = standardReply(line);
    if (reply == kSilence)
        return;
    Connection& connection = m_connections[index];
    if (reply == kDrop) {
        m_transcripts[index].append("S: <drop>");
        QTcpSocket* socket = std::exchange(connection.socket, nullptr);
        socket->abort();
        socket->deleteLater();
        return;
    }
    m_transcripts[index].append("S: " + reply);
    // The reply to STARTTLS is written before the handshake starts, so it still leaves as plain
    // text.
    connection.socket->write(reply);
    if (line == "DATA\r\n" && reply.startsWith("354"))
        connection.inData = true;
    if (line == "STARTTLS\r\n" && reply.startsWith('2'))
        static_cast<QSslSocket*>(connection.socket)->startServerEncryption();
    if (line == "QUIT\r\n") {
        // Clearing the pointer ends the loop in onReadyRead(). disconnectFromHost(), unlike
        // abort(), does not discard a reply still waiting to be written.
        QTcpSocket* socket = std::exchange(connection.socket, nullptr);
        socket->disconnectFromHost();
        socket->deleteLater();
    }
}

QByteArray ScriptedSmtpPeer::standardReply(const QByteArray& line) const
{
    if (line.startsWith("EHLO "))
        return ehloReply;
    if (line == "STARTTLS\r\n")
        return "220 2.0.0 Ready to start TLS\r\n";
    if (line.startsWith("AUTH PLAIN "))
        return "235 2.7.0 Authentication successful\r\n";
    // The credential lines that follow match no branch here, so a responder has to answer them.
    if (line == "AUTH LOGIN\r\n")
        return "334 VXNlcm5hbWU6\r\n";
    if (line.startsWith("MAIL FROM:") || line.startsWith("RCPT TO:"))
        return "250 OK\r\n";
    if (line == "DATA\r\n")
        return "354 End data with <CR><LF>.<CR><LF>\r\n";
    if (line.endsWith("\r\n.\r\n"))
        return "250 OK: queued\r\n";
    if (line == "QUIT\r\n")
        return "221 Bye\r\n";
    return "500 unexpected\r\n";
}

#include "moc_ScriptedSmtpPeer.cpp"
