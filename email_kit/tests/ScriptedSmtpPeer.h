#pragma once

// An SMTP server scripted by the test, on 127.0.0.1: it answers each command line the client
// sends with what `respond` returns (the standard reply when that is empty), and keeps a transcript
// of every connection, "C: " for the client's lines and "S: " for its own. The content after DATA
// is one "C: " entry ending in ".\r\n". Main thread.

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QSslConfiguration>
#include <QTcpServer>

#include <functional>

class QTcpSocket;

class ScriptedSmtpPeer : public QObject
{
    Q_OBJECT

public:
    // Returned by a responder: close the connection instead of answering.
    static inline const QByteArray kDrop = QByteArrayLiteral("<drop>");
    // Returned by a responder: say nothing.
    static inline const QByteArray kSilence = QByteArrayLiteral("<silence>");

    // `connection` counts from 0; `line` is one command with its CR LF, or the whole content.
    using Responder = std::function<QByteArray(int connection, const QByteArray& line)>;

    explicit ScriptedSmtpPeer(QObject* parent = nullptr);

    // False when the port cannot be taken; 0 lets the system choose.
    bool listen(quint16 port = 0);
    quint16 port() const { return m_server.serverPort(); }

    // Written when a client connects; empty for a server that never greets.
    QByteArray greeting = QByteArrayLiteral("220 peer ready\r\n");
    QByteArray ehloReply = QByteArrayLiteral("250-peer\r\n250 AUTH PLAIN LOGIN\r\n");
    Responder respond;
    // With a certificate: a 2xx reply to STARTTLS starts TLS, and with `implicitTls` every
    // connection is TLS from the first byte (the greeting waits for the handshake).
    QSslConfiguration tls;
    bool implicitTls = false;

    int connectionCount() const { return int(m_transcripts.size()); }
    QList<QByteArray> transcript(int connection) const { return m_transcripts.value(connection); }
    // The client's bytes on one connection, in order.
    QByteArray clientBytes(int connection) const;

    // Writes to the newest connection, for replies the test sends at a moment of its choosing.
    void sendToLast(const QByteArray& bytes);
    // Closes the newest connection, as a server does with an idle client.
    void dropLast();

private:
    struct Connection
    {
        QTcpSocket* socket = nullptr;
        QByteArray buffer;
        bool inData = false;
        QByteArray content;
    };

    void onNewConnection();
    void onReadyRead(int index);
    void answer(int index, const QByteArray& line);
    QByteArray standardReply(const QByteArray& line) const;

    class Server : public QTcpServer
    {
    protected:
        void incomingConnection(qintptr descriptor) override;
    };

    void greet(int index);

    Server m_server;
    QList<Connection> m_connections;
    QList<QList<QByteArray>> m_transcripts;
};
