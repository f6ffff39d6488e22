// The SMTP client against a server scripted by the test: the exact bytes of the session and the
// mail transaction, the replies that fail a mail or the whole session, reconnects after drops,
// refusals and silence, QUIT, and mails restored from the backup file.

#include <test_support/TestMain.h>

#include <test_support/LogCapture.h>
#include "OpenSslTool.h"
#include "ScriptedSmtpPeer.h"

#include <email_kit/SmtpClient.h>
#include <email_kit/impl/MailBackup.h>
#include <email_kit/impl/SmtpLineReader.h>
#include <qtaux_network/CaCertificateLoader.h>

#include <QSslKey>

#include <QPointer>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

namespace
{
using Result = QPair<QString, SmtpClientError>;

// Pairs the mail's id, which is the second argument of send(), with its outcome in emission order.
// One QCOMPARE on the list therefore checks which mails finished, in what order and how.
QList<Result> sessionResults(const QSignalSpy& spy)
{
    QList<Result> list;
    for (const QList<QVariant>& arguments : spy)
        list.append({arguments.at(0).toString(), arguments.at(1).value<SmtpClientError>()});
    return list;
}

// Builds a plain SMTP configuration for a test server on the loopback address. Encryption is
// optional unless a test passes false, because most peers here talk in the clear.
SmtpClientConfig config(quint16 port, bool isUnencryptedConnectionAllowed = true)
{
    // The user "u" and password "p" determine the AUTH bytes written out in kOneMail and in the
    // LOGIN answers, so changing either means changing those expectations too.
    SmtpClientConfig result(SmtpConnectionMode::Smtp, QStringLiteral("127.0.0.1"), port, QStringLiteral("u"),
                            QStringLiteral("p"), isUnencryptedConnectionAllowed);
    // The default delay of 5000 ms is as long as the usual wait of QTRY_COMPARE, so a test that
    // needs a reconnect would run out of time. With 20 ms several attempts fit into one wait.
    result.setReconnectDelayMs(20);
    result.setReplyTimeoutMs(5000);
    return result;
}

// Sender a@x and the default recipient b@x match the MAIL and RCPT lines in kOneMail. An empty
// list gives a mail without recipients, which sendRefuses needs.
MailMessage sessionMail(const QStringList& recipients = {"b@x"})
{
    QList<MailAddress> addresses;
    for (const QString& recipient : recipients)
        addresses.append(MailAddress(recipient, QStringLiteral("B")));
    return MailMessage(MailAddress(QStringLiteral("a@x"), QStringLiteral("A")), addresses, QStringLiteral("S"),
                       QStringLiteral("body"), MailBodyFormat::PlainText);
}

// The client's lines of one connection, the mail content shown as "<content>".
QList<QByteArray> clientLines(const ScriptedSmtpPeer& peer, int connection)
{
    QList<QByteArray> lines;
    for (const QByteArray& entry : peer.transcript(connection)) {
        if (!entry.startsWith("C: "))
            continue;
        const QByteArray line = entry.mid(3);
        // The mail content is a single transcript entry and is recognized by its first header and
        // its closing dot line. Content without that ending is not shortened, so it shows up in
        // full as a mismatch.
        lines.append(line.startsWith("From: ") && line.endsWith("\r\n.\r\n") ? QByteArray("<content>") : line);
    }
    return lines;
}

// One complete login and mail transaction without the closing QUIT. Tests rely on the positions: 0
// is EHLO, 1 is AUTH, 3 is RCPT and 5 is the content.
const QList<QByteArray> kOneMail = {"EHLO 127.0.0.1\r\n",  "AUTH PLAIN AHUAcA==\r\n", "MAIL FROM: <a@x>\r\n",
                                    "RCPT TO: <b@x>\r\n", "DATA\r\n",                "<content>"};

// Lets queued events run for a while, to show that something does not happen.
void settle()
{
    // The wait must stay well above the 20 ms reconnect delay from config(). An unwanted reconnect
    // then has time to happen and be noticed before the check that follows.
    QTest::qWait(150);
}
}

// Each test scripts its own peer and creates its own client; only the certificate directory and
// the server's TLS setup are shared. Server replies are set before the event loop runs, since the
// client starts to connect without waiting for a mail. Clients are deleted inside the test,
// because deletion itself sends QUIT or writes the backup.
class tst_SmtpSession : public QObject
{
    Q_OBJECT

private:
    // Holds the keys and certificates made in initTestCase and is removed together with the test
    // object.
    QTemporaryDir m_dir;
    QSslConfiguration m_serverTls;

    QString path(const QString& name) const { return m_dir.filePath(name); }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // Makes the self-signed test CA. The CA and key usage extensions are what allow it to sign
        // the server certificate in a chain that verifies; -nodes leaves the key unencrypted so
        // that no passphrase is asked for.
        QCOMPARE(runOpenSsl({"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
                             "-keyout", path("ca.key"), "-out", path("ca.crt"), "-subj", "/CN=Scripted CA", "-days",
                             "2", "-addext", "basicConstraints=critical,CA:TRUE", "-addext",
                             "keyUsage=critical,keyCertSign,cRLSign"})
                     .exitCode,
                 0);
        // Only a key and a signing request are made here. The certificate itself comes from the
        // x509 call below, signed by the CA.
        QCOMPARE(runOpenSsl({"req", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-keyout",
                             path("server.key"), "-out", path("server.csr"), "-subj", "/CN=127.0.0.1"})
                     .exitCode,
                 0);
        // The client connects to an IP address, so the address has to be in the certificate as an
        // IP entry of subjectAltName for the host check to match it.
        QVERIFY(writeTestFile(path("server.ext"), "subjectAltName=IP:127.0.0.1\nextendedKeyUsage=serverAuth\n"));
        QCOMPARE(runOpenSsl({"x509", "-req", "-in", path("server.csr"), "-CA", path("ca.crt"), "-CAkey",
                             path("ca.key"), "-CAcreateserial", "-out", path("server.crt"), "-days", "2", "-extfile",
                             path("server.ext")})
                     .exitCode,
                 0);
        // Makes the test CA known before any client exists, so that the encrypted sessions can
        // verify the server without switching verification off.
        CaCertificateLoader::loadExtraCaCertificates({path("ca.crt")});
        m_serverTls = QSslConfiguration::defaultConfiguration();
        m_serverTls.setLocalCertificate(QSslCertificate(readTestFile(path("server.crt"))));
        // The algorithm has to be named and must agree with the "ec" keys requested above. A
        // mismatch gives a null key, which the last check of this method reports here instead of
        // as a failed handshake later.
        m_serverTls.setPrivateKey(QSslKey(readTestFile(path("server.key")), QSsl::Ec));
        // This is the server's side of the connection: it does not ask the client for a
        // certificate. It has no effect on how the client checks the server.
        m_serverTls.setPeerVerifyMode(QSslSocket::VerifyNone);
        QVERIFY(!m_serverTls.privateKey().isNull());
    }

    // The encrypted paths byte for byte: EHLO again after STARTTLS, then AUTH even though the
    // second EHLO reply offers STARTTLS once more.
    void encryptedSession_data()
    {
        QTest::addColumn<bool>("implicitTls");
        QTest::addColumn<QByteArrayList>("lines");
        QTest::newRow("STARTTLS") << false
                                  << QByteArrayList{"EHLO 127.0.0.1\r\n", "STARTTLS\r\n", "EHLO 127.0.0.1\r\n",
                                                    "AUTH PLAIN AHUAcA==\r\n", "MAIL FROM: <a@x>\r\n",
                                                    "RCPT TO: <b@x>\r\n", "DATA\r\n", "<content>"};
        // With TLS from the first byte the client has to ignore the STARTTLS offer in the EHLO
        // reply, so the lines equal those of a plain session.
        QTest::newRow("SMTPS") << true << kOneMail;
    }

    void encryptedSession()
    {
        QFETCH(bool, implicitTls);
        QFETCH(QByteArrayList, lines);
        ScriptedSmtpPeer peer;
        QVERIFY(peer.listen());
        peer.tls = m_serverTls;
        peer.implicitTls = implicitTls;
        // Both rows and both EHLO rounds get this same reply. It keeps offering STARTTLS after the
        // upgrade, so a client that looked only at the offer would try to start TLS again.
        peer.ehloReply = "250-peer\r\n250-STARTTLS\r\n250 AUTH PLAIN LOGIN\r\n";
        SmtpClientConfig settings = config(peer.port(), false);
        // The configuration is built anew to choose the mode, taking over only host and port.
        // Unencrypted connections are forbidden, so success proves that TLS was really in use.
        settings = SmtpClientConfig(implicitTls ? SmtpConnectionMode::Smtps : SmtpConnectionMode::Smtp,
                                    settings.host(), settings.port(), "u", "p", false);
        SmtpClient* client = SmtpClient::create(settings, {}, this);
        QSignalSpy spy(client, &SmtpClient::mailMessageSendingFinished);
        QVERIFY(client->send(sessionMail(), "t"));
        QTRY_COMPARE(spy.size(), 1);
        QCOMPARE(sessionResults(spy).first().second, SmtpClientError::NoError);
        QCOMPARE(clientLines(peer, 0), lines);
        delete client;
        // QUIT is polled for because the peer reads it only when the event loop runs again after
        // the delete.
        QTRY_COMPARE(clientLines(peer, 0).last(), QByteArray("QUIT\r\n"));
    }

    void mailOverAPlainSession()
    {
        ScriptedSmtpPeer peer;
        QVERIFY(peer.listen());
        SmtpClient* client = SmtpClient::create(config(peer.port()), {}, this);
        QSignalSpy spy(client, &SmtpClient::mailMessageSendingFinished);
        QVERIFY(client->send(sessionMail(), "t"));
        QTRY_COMPARE(spy.size(), 1);
        // The whole list is compared, so a second result for the same mail would fail as well.
        QCOMPARE(sessionResults(spy), (QList<Result>{{"t", SmtpClientError::NoError}}));
        QCOMPARE(clientLines(peer, 0), kOneMail);

        // A Ready client says goodbye when it goes.
        delete client;
        // The size is awaited first: exactly one line more than the transaction may follow, and
        // only then is it checked to be QUIT.
        QTRY_COMPARE(clientLines(peer, 0).size(), kOneMail.size() + 1);
        QCOMPARE(clientLines(peer, 0).last(), QByteArray("QUIT\r\n"));
    }

    void multiLineGreetingIsAwaited()
    {
        ScriptedSmtpPeer peer;
        QVERIFY(peer.listen());
        // The hyphen after the code marks a line that more lines follow, so this greeting is
        // unfinished and the client must not speak yet.
        peer.greeting = "220-first\r\n";
        SmtpClient* client = SmtpClient::create(config(peer.port()), {}, this);
        QSignalSpy spy(client, &SmtpClient::mailMessageSendingFinished);
        QVERIFY(client->send(sessionMail(), "t"));
        QTRY_COMPARE(peer.connectionCount(), 1);
        settle();
        QCOMPARE(peer.clientBytes(0), QByteArray());
        // Two lines arrive in one write, and only the second, with a space after the code, ends
        // the greeting. The client must split the data and go on just once.
        peer.sendToLast("220-second\r\n220 last\r\n");
        QTRY_COMPARE(spy.size(), 1);
        QCOMPARE(sessionResults(spy).first().second, SmtpClientError::NoError);
        QCOMPARE(clientLines(peer, 0), kOneMail);
        delete client;
    }

    // The first command after EHLO, by the EHLO reply.
    void authMechanism_data()
    {
        QTest::addColumn<QByteArray>("ehloReply");
        QTest::addColumn<QByteArray>("command");
        // PLAIN is chosen although LOGIN is listed first: the client's own preference decides, not
        // the server's order.
        QTest::newRow("LOGIN PLAIN") << QByteArray("250-peer\r\n250 AUTH LOGIN PLAIN\r\n")
                                     << QByteArray("AUTH PLAIN AHUAcA==\r\n");
        QTest::newRow("LOGIN only") << QByteArray("250-peer\r\n250 AUTH LOGIN\r\n") << QByteArray("AUTH LOGIN\r\n");
        // Without any AUTH line the client does not give up but tries LOGIN, the same fallback as
        // for a list without PLAIN.
        QTest::newRow("no AUTH line") << QByteArray("250-peer\r\n250 SIZE 100\r\n") << QByteArray("AUTH LOGIN\r\n");
        // The older spelling with an equals sign is not read as an offer of PLAIN, so LOGIN is
        // used.
        QTest::newRow("AUTH=PLAIN keyword") << QByteArray("250-peer\r\n250 AUTH=PLAIN\r\n")
                                            << QByteArray("AUTH LOGIN\r\n");
        // The mechanism name is compared with its letter case, so "plain" does not count as PLAIN
        // and the fallback applies.
        QTest::newRow("plain in lower case") << QByteArray("250 AUTH plain\r\n") << QByteArray("AUTH LOGIN\r\n");
        // The last line is the bare code with neither space nor text. It must still end the reply,
        // and the offer from the line before must be kept.
        QTest::newRow("three-digit last line") << QByteArray("250-AUTH PLAIN\r\n250\r\n")
                                               << QByteArray("AUTH PLAIN AHUAcA==\r\n");
    }

    void authMechanism()
    {
        QFETCH(QByteArray, ehloReply);
        QFETCH(QByteArray, command);
        ScriptedSmtpPeer peer;
        QVERIFY(peer.listen());
        peer.ehloReply = ehloReply;
        SmtpClient* client = SmtpClient::create(config(peer.port()), {}, this);
        // No mail is queued here: the client connects and logs in on its own. More lines may
        // follow the AUTH command, hence "at least two".
        QTRY_VERIFY(clientLines(peer, 0).size() >= 2);
        QCOMPARE(clientLines(peer, 0).at(1), command);
        delete client;
    }

    void authLoginChallenges_data()
    {
        QTest::addColumn<QByteArrayList>("challenges");
        QTest::addColumn<QByteArrayList>("answers");
        QTest::addColumn<int>("error");
        // "Username:", "Password:", "password:", "USERNAME", "Token:"
        QTest::newRow("user name, then password") << QByteArrayList{"VXNlcm5hbWU6", "UGFzc3dvcmQ6"}
                                                  << QByteArrayList{"dQ==\r\n", "cA==\r\n"} << 0;
        QTest::newRow("any letter case") << QByteArrayList{"VVNFUk5BTUU=", "cGFzc3dvcmQ6"}
                                         << QByteArrayList{"dQ==\r\n", "cA==\r\n"} << 0;
        // No answer is expected: the client must not send the user name or password in reply to a
        // prompt it does not recognize. The session ends as a server error.
        QTest::newRow("unknown credential") << QByteArrayList{"VG9rZW46"} << QByteArrayList{}
                                            << int(SmtpClientError::SmtpServerError);
    }

    void authLoginChallenges()
    {
        QFETCH(QByteArrayList, challenges);
        QFETCH(QByteArrayList, answers);
        QFETCH(int, error);
        ScriptedSmtpPeer peer;
        QVERIFY(peer.listen());
        peer.ehloReply = "250 AUTH LOGIN\r\n";
        // Position in the AUTH LOGIN dialog: -1 before it starts, then the index of the next
        // challenge, then the number of challenges when the 235 is due, and one more when it is
        // over. With two challenges, AUTH LOGIN gets challenge 0, the first answer gets challenge
        // 1, the second gets 235 and leaves 3.
        int challenge = -1;
        // The return type is spelled out because one branch returns empty braces, from which none
        // can be deduced. An empty reply leaves the line to the peer's normal answer, as with EHLO
        // and the mail commands after login.
        peer.respond = [&](int, const QByteArray& line) -> QByteArray {
            if (line == "AUTH LOGIN\r\n")
                challenge = 0;
            else if (challenge < 0 || challenge > challenges.size())
                return {};
            if (challenge == challenges.size()) {
                // Moves past the last valid position, so the mail commands that follow are not
                // answered with 235 again.
                ++challenge;
                return "235 ok\r\n";
            }
            return "334 " + challenges.at(challenge++) + "\r\n";
        };
        // The expectation has to be registered before the message is logged. The test also fails
        // if the message never comes, so it is limited to the failing row.
        if (error != 0)
            QTest::ignoreMessage(QtWarningMsg,
                                 "SMTP AUTH LOGIN procedure failed, server requested unknown credential: Token:");
        SmtpClient* client = SmtpClient::create(config(peer.port()), {}, this);
        QSignalSpy spy(client, &SmtpClient::mailMessageSendingFinished);
        QVERIFY(client->send(sessionMail(), "t"));
        QTRY_COMPARE(spy.size(), 1);
        QCOMPARE(sessionResults(spy).first().second, SmtpClientError(error));
        const QList<QByteArray> lines = clientLines(peer, 0);
        // Positions 0 and 1 are EHLO and AUTH LOGIN, so the answers start at 2.
        QCOMPARE(lines.mid(2, answers.size()), answers);
        delete client;
    }

    // Replies that end the session: every queued mail fails at once, nothing is retried, no QUIT.
    void sessionFailures_data()
    {
        QTest::addColumn<QByteArray>("greeting");
        QTest::addColumn<QByteArray>("ehloReply");
        QTest::addColumn<bool>("isUnencryptedConnectionAllowed");
        QTest::addColumn<QByteArray>("authReply");
        QTest::addColumn<int>("error");
        QTest::addColumn<QByteArrayList>("lines");
        // The session ends on the greeting, so not even EHLO is sent. The empty replies in this
        // row stand for steps that are never reached.
        QTest::newRow("554 greeting") << QByteArray("554 go away\r\n") << QByteArray() << true << QByteArray()
                                      << int(SmtpClientError::SmtpServerError) << QByteArrayList{};
        QTest::newRow("EHLO refused") << QByteArray("220 hi\r\n") << QByteArray("502 no\r\n") << true << QByteArray()
                                      << int(SmtpClientError::SmtpServerError)
                                      << QByteArrayList{"EHLO 127.0.0.1\r\n"};
        // The server would accept AUTH PLAIN, but encryption is required and not offered. The
        // client must stop after EHLO, before the credentials go out in the clear, and reports a
        // connection error instead of a server error.
        QTest::newRow("no STARTTLS offered") << QByteArray("220 hi\r\n") << QByteArray("250-peer\r\n250 AUTH PLAIN\r\n")
                                             << false << QByteArray() << int(SmtpClientError::ConnectionError)
                                             << QByteArrayList{"EHLO 127.0.0.1\r\n"};
        // Only a rejected login gives AuthError, which lets the caller tell wrong credentials from
        // other refusals.
        QTest::newRow("535 to AUTH") << QByteArray("220 hi\r\n") << QByteArray("250 AUTH PLAIN\r\n") << true
                                     << QByteArray("535 5.7.8 bad credentials\r\n") << int(SmtpClientError::AuthError)
                                     << QByteArrayList{"EHLO 127.0.0.1\r\n", "AUTH PLAIN AHUAcA==\r\n"};
    }

    void sessionFailures()
    {
        QFETCH(QByteArray, greeting);
        QFETCH(QByteArray, ehloReply);
        QFETCH(bool, isUnencryptedConnectionAllowed);
        QFETCH(QByteArray, authReply);
        QFETCH(int, error);
        QFETCH(QByteArrayList, lines);
        ScriptedSmtpPeer peer;
        QVERIFY(peer.listen());
        peer.greeting = greeting;
        peer.ehloReply = ehloReply;
        peer.respond = [&](int, const QByteArray& line) {
            return line.startsWith("AUTH") ? authReply : QByteArray();
        };
        // Capturing starts before the client exists, so that no message of the session is missed.
        LogCapture capture;
        SmtpClient* client =
            SmtpClient::create(config(peer.port(), isUnencryptedConnectionAllowed), {}, this);
        QSignalSpy spy(client, &SmtpClient::mailMessageSendingFinished);
        // Both mails are queued before the event loop runs, so both are waiting when the session
        // fails. That shows the failure reaches the whole queue, in sending order.
        QVERIFY(client->send(sessionMail(), "one"));
        QVERIFY(client->send(sessionMail(), "two"));
        QTRY_COMPARE(spy.size(), 2);
        QCOMPARE(sessionResults(spy), (QList<Result>{{"one", SmtpClientError(error)}, {"two", SmtpClientError(error)}}));
        // The first wait gives a wrong reconnect time to show up as a second connection. The wait
        // after the delete does the same for a wrong QUIT, which would appear as an extra line.
        settle();
        delete client;
        settle();
        QCOMPARE(peer.connectionCount(), 1);
        QCOMPARE(clientLines(peer, 0), lines);
        if (!isUnencryptedConnectionAllowed) {
            QVERIFY(capture.texts(QtWarningMsg)
                        .contains("SMTP Server doesn't support STARTTLS, but Client (config) requires encrypted "
                                  "connection"));
        }
    }

    // A reply line is at most MaxLineLength bytes with its CR LF (eight times the 512 of the SMTP
    // standard); a longer one, finished or endless, is a protocol fault of the server: the
    // session ends as a server error, nothing is retried, and what was held of the line is
    // dropped instead of growing with what the server sends.
    void overlongReplyLineEndsTheSession_data()
    {
        using email_kit_impl::SmtpLineReader;
        QTest::addColumn<QByteArray>("greeting");
        QTest::addColumn<bool>("endless");
        QTest::addColumn<int>("error");
        // The code with its space takes 4 bytes and CR LF takes 2, so the filler is 6 shorter than
        // the limit. For a limit of 4096 that is 4 + 4090 + 2 = 4096, the longest line still
        // accepted.
        const QByteArray longest = "220 " + QByteArray(SmtpLineReader::MaxLineLength - 6, 'x') + "\r\n";
        QTest::newRow("longest line") << longest << false << int(SmtpClientError::NoError);
        // Removes "220 " and puts "220 x" in front, which makes the line exactly one byte longer
        // than the limit while it remains a well-formed greeting.
        QTest::newRow("one byte more") << "220 x" + longest.mid(4) << false << int(SmtpClientError::SmtpServerError);
        QTest::newRow("endless line") << QByteArray("220-") << true << int(SmtpClientError::SmtpServerError);
    }

    void overlongReplyLineEndsTheSession()
    {
        QFETCH(QByteArray, greeting);
        QFETCH(bool, endless);
        QFETCH(int, error);
        ScriptedSmtpPeer peer;
        QVERIFY(peer.listen());
        peer.greeting = endless ? QByteArray() : greeting;
        // A server that never ends its first line: it writes while the client reads, up to a bound
        // that keeps a failing run from filling memory.
        constexpr qint64 kEndlessBound = 64 * 1024 * 1024;
        // Counts the chunk bytes handed to the socket. It also marks the first write, the only one
        // that starts with the reply code.
        qint64 sent = 0;
        QTcpServer endlessServer;
        QVERIFY(endlessServer.listen(QHostAddress::LocalHost));
        QTcpSocket* endlessSocket = nullptr;
        connect(&endlessServer, &QTcpServer::newConnection, this, [&] {
            endlessSocket = endlessServer.nextPendingConnection();
            const QByteArray chunk(64 * 1024, 'x');
            // The chunk is captured by value because it is local to the outer lambda, while this
            // one is called again whenever data has been written. The other captures live in the
            // test function and outlast it.
            const auto feed = [&, chunk] {
                // At most about 4 x 64 KiB wait in the socket's buffer at a time. More is written
                // only as data leaves, so the amount sent follows what the client's side takes in.
                while (endlessSocket->state() == QAbstractSocket::ConnectedState
                       && endlessSocket->bytesToWrite() < 4 * chunk.size() && sent < kEndlessBound) {
                    endlessSocket->write(sent == 0 ? greeting + chunk : chunk);
                    sent += chunk.size();
                }
            };
            // With the socket as context the connection ends together with it, so the function is
            // not called for a socket that is gone.
            connect(endlessSocket, &QTcpSocket::bytesWritten, endlessSocket, feed);
            feed();
        });
        SmtpClientConfig settings = config(endless ? endlessServer.serverPort() : peer.port());
        // The timeout is far beyond the 20 s the test waits, so a result within that time comes
        // from the line limit and not from a missing reply.
        settings.setReplyTimeoutMs(60000);
        LogCapture capture;
        SmtpClient* client = SmtpClient::create(settings, {}, this);
        QSignalSpy spy(client, &SmtpClient::mailMessageSendingFinished);
        QVERIFY(client->send(sessionMail(), "t"));
        QTRY_COMPARE_WITH_TIMEOUT(spy.size(), 1, 20000);
        QCOMPARE(sessionResults(spy).first().second, SmtpClientError(error));
        if (error != SmtpClientError::NoError) {
            QVERIFY2(capture.texts(QtWarningMsg).contains(QStringLiteral("SMTP server sent a reply line longer than %1 bytes")
                                                              .arg(email_kit_impl::SmtpLineReader::MaxLineLength)),
                     qPrintable(capture.texts(QtWarningMsg).join('|')));
        }
        if (endless) {
            // The server does not close the connection itself, so leaving the connected state
            // means that the client did.
            QTRY_VERIFY(endlessSocket && endlessSocket->state() != QAbstractSocket::ConnectedState);
            // Staying under the bound shows that the client ended the session while the server was
            // still willing to send.
            QVERIFY2(sent < kEndlessBound, QByteArray::number(sent));
        }
        settle();
        // Each row uses only one of the two servers. Their sum must remain 1 after the wait, since
        // a protocol fault must not lead to a new attempt.
        QCOMPARE(peer.connectionCount() + (endlessSocket ? 1 : 0), 1);
        delete client;
    }

    // The usual owner reaction to a result: the client goes at once, inside the signal.
    void clientDeletedOnItsResult_data()
    {
        QTest::addColumn<QByteArray>("authReply");
        QTest::newRow("mail sent") << QByteArray("235 ok\r\n");
        // Here the failure would report both mails in a row, so the client is deleted in the
        // middle of emptying its queue.
        QTest::newRow("session failed") << QByteArray("535 no\r\n");
    }

    void clientDeletedOnItsResult()
    {
        QFETCH(QByteArray, authReply);
        ScriptedSmtpPeer peer;
        QVERIFY(peer.listen());
        peer.respond = [&](int, const QByteArray& line) {
            return line.startsWith("AUTH") ? authReply : QByteArray();
        };
        // Turns null when the client is destroyed, which is how the test notices the deletion made
        // inside the slot.
        QPointer<SmtpClient> client = SmtpClient::create(config(peer.port()), {}, this);
        int results = 0;
        // The slot runs during the client's own emit, so the client must not touch its members
        // once the signal returns. The count must stay at 1 even though a second mail is queued.
        connect(client, &SmtpClient::mailMessageSendingFinished, this, [&] {
            ++results;
            delete client;
        });
        QVERIFY(client->send(sessionMail(), "one"));
        QVERIFY(client->send(sessionMail(), "two"));
        QTRY_VERIFY(!client);
        settle();
        QCOMPARE(results, 1);
    }

    void refusedRecipientFailsOnlyThatMail()
    {
        ScriptedSmtpPeer peer;
        QVERIFY(peer.listen());
        peer.respond = [](int, const QByteArray& line) {
            // The second of two recipients is refused. The mail fails as a whole, so b@x, accepted
            // just before, does not get it either.
            if (line == "RCPT TO: <c@x>\r\n")
                return QByteArray("550 no such user\r\n");
            // 251 is a success code other than the usual 250, and the client must carry on with
            // the transaction.
            if (line == "RCPT TO: <d@x>\r\n")
                return QByteArray("251 User not local; will forward\r\n");
            return QByteArray();
        };
        SmtpClient* client = SmtpClient::create(config(peer.port()), {}, this);
        QSignalSpy spy(client, &SmtpClient::mailMessageSendingFinished);
        QTest::ignoreMessage(QtInfoMsg, "SMTP Server RECEIPT TO command failed, code: 550");
        QVERIFY(client->send(sessionMail({"b@x", "c@x"}), "refused"));
        QVERIFY(client->send(sessionMail({"d@x", "b@x"}), "forwarded"));
        QTRY_COMPARE(spy.size(), 2);
        QCOMPARE(sessionResults(spy), (QList<Result>{{"refused", SmtpClientError::SmtpServerError},
                                              {"forwarded", SmtpClientError::NoError}}));
        // No DATA and no RSET for the refused mail; the next follows at once.
        QCOMPARE(clientLines(peer, 0),
                 (QByteArrayList{"EHLO 127.0.0.1\r\n", "AUTH PLAIN AHUAcA==\r\n", "MAIL FROM: <a@x>\r\n",
                                 "RCPT TO: <b@x>\r\n", "RCPT TO: <c@x>\r\n", "MAIL FROM: <a@x>\r\n",
                                 "RCPT TO: <d@x>\r\n", "RCPT TO: <b@x>\r\n", "DATA\r\n", "<content>"}));
        delete client;
    }

    // Transient trouble during a transaction: the mail goes again, from MAIL FROM, after the reconnect.
    void mailIsSentAgainAfterReconnect_data()
    {
        QTest::addColumn<QByteArray>("firstReplyToContent");
        QTest::newRow("drop during DATA") << ScriptedSmtpPeer::kDrop;
        QTest::newRow("no reply to the content") << ScriptedSmtpPeer::kSilence;
    }

    void mailIsSentAgainAfterReconnect()
    {
        QFETCH(QByteArray, firstReplyToContent);
        ScriptedSmtpPeer peer;
        QVERIFY(peer.listen());
        peer.respond = [&](int connection, const QByteArray& line) {
            // Only the content on the first connection meets trouble. The second connection gets
            // normal replies, so the repeated mail can succeed.
            return connection == 0 && line.endsWith("\r\n.\r\n") ? firstReplyToContent : QByteArray();
        };
        SmtpClientConfig settings = config(peer.port());
        // In the row without a reply this timeout is what triggers the reconnect, so it is kept
        // short. It must still leave time for the ordinary replies.
        settings.setReplyTimeoutMs(200);
        SmtpClient* client = SmtpClient::create(settings, {}, this);
        QSignalSpy spy(client, &SmtpClient::mailMessageSendingFinished);
        QVERIFY(client->send(sessionMail(), "t"));
        QTRY_COMPARE(spy.size(), 1);
        QCOMPARE(sessionResults(spy), (QList<Result>{{"t", SmtpClientError::NoError}}));
        // Two connections and a single success: the first attempt is not reported to the caller,
        // neither as an error nor as a result.
        QCOMPARE(peer.connectionCount(), 2);
        QCOMPARE(clientLines(peer, 0), kOneMail);
        QCOMPARE(clientLines(peer, 1), kOneMail);
        delete client;
    }

    void silentServerIsReconnected()
    {
        ScriptedSmtpPeer peer;
        QVERIFY(peer.listen());
        // The peer accepts connections but sends nothing, so only the reply timeout can get the
        // client out of waiting for the greeting.
        peer.greeting.clear();
        SmtpClientConfig settings = config(peer.port());
        settings.setReplyTimeoutMs(100);
        LogCapture capture;
        SmtpClient* client = SmtpClient::create(settings, {}, this);
        QSignalSpy spy(client, &SmtpClient::mailMessageSendingFinished);
        QVERIFY(client->send(sessionMail(), "t"));
        QTRY_VERIFY(peer.connectionCount() >= 2);
        // Silence counts as a passing problem: the mail stays queued and no result is reported for
        // it.
        QVERIFY(spy.isEmpty());
        // The new greeting takes effect for a later connection; the one still waiting in silence
        // runs into its timeout first.
        peer.greeting = "220 awake\r\n";
        QTRY_COMPARE(spy.size(), 1);
        QCOMPARE(sessionResults(spy).first().second, SmtpClientError::NoError);
        QVERIFY(capture.texts(QtWarningMsg).contains("SMTP server did not answer within 100 ms"));
        delete client;
    }

    void refusedPortIsRetried()
    {
        // The default timings are checked here because config() overrides both and no other test
        // would notice a change.
        QCOMPARE(SmtpClientConfig().reconnectDelayMs(), 5000);
        QCOMPARE(SmtpClientConfig().replyTimeoutMs(), 60000);

        // A port nobody listens on, until the peer takes it.
        quint16 port = 0;
        {
            // Listening briefly yields a port that was free a moment ago. The end of the scope
            // closes the probe, so connections to that port are then refused.
            ScriptedSmtpPeer probe;
            QVERIFY(probe.listen());
            port = probe.port();
        }
        LogCapture capture;
        SmtpClient* client = SmtpClient::create(config(port), {}, this);
        QSignalSpy spy(client, &SmtpClient::mailMessageSendingFinished);
        QVERIFY(client->send(sessionMail(), "t"));
        // The client logs each attempt, so three such lines mean at least two retries after
        // refusals. The mail must still be pending at that point.
        QTRY_VERIFY(capture.texts(QtInfoMsg).filter("Connecting to: 127.0.0.1:" + QString::number(port)).size() >= 3);
        QVERIFY(spy.isEmpty());

        ScriptedSmtpPeer peer;
        QVERIFY(peer.listen(port));
        QTRY_COMPARE(spy.size(), 1);
        QCOMPARE(sessionResults(spy).first().second, SmtpClientError::NoError);
        QVERIFY2(capture.texts(QtWarningMsg).contains("Socket Error: QAbstractSocket::ConnectionRefusedError"),
                 qPrintable(capture.texts(QtWarningMsg).join('|')));
        delete client;
    }

    void idleCloseIsReconnected()
    {
        ScriptedSmtpPeer peer;
        QVERIFY(peer.listen());
        SmtpClient* client = SmtpClient::create(config(peer.port()), {}, this);
        QSignalSpy spy(client, &SmtpClient::mailMessageSendingFinished);
        // The login happens without a mail in the queue. The wait that follows lets the reply to
        // AUTH arrive, so that the drop hits an idle session and not a login in progress.
        QTRY_COMPARE(clientLines(peer, 0).size(), 2);
        settle();
        // The server closes the idle session; the client comes back on its own.
        peer.dropLast();
        // The mail is sent only after this second login, so it cannot be what caused the
        // reconnect.
        QTRY_COMPARE(clientLines(peer, 1).size(), 2);
        QVERIFY(client->send(sessionMail(), "t"));
        QTRY_COMPARE(spy.size(), 1);
        QCOMPARE(sessionResults(spy).first().second, SmtpClientError::NoError);
        QCOMPARE(peer.connectionCount(), 2);
        QCOMPARE(clientLines(peer, 1), kOneMail);
        delete client;
    }

    void sendRefuses_data()
    {
        QTest::addColumn<bool>("nullConfig");
        QTest::addColumn<MailMessage>("message");
        QTest::addColumn<QString>("warning");
        QTest::newRow("null mail") << false << MailMessage() << "Mail message is null";
        QTest::newRow("null configuration") << true << sessionMail() << "SMTP config is is null";
        QTest::newRow("no recipients") << false << sessionMail({}) << "Mail message has no recipients";
        // Written out unchanged, the line feed would end the RCPT line early and put a second
        // command on the wire. send() must refuse the whole mail, even though the first recipient
        // is fine.
        QTest::newRow("line feed in a recipient") << false << sessionMail({"b@x", "c@x\nRCPT TO: <e@x>"}) << "";
        QTest::newRow("carriage return in the sender")
            << false
            << MailMessage(MailAddress("a@x\r", "A"), {MailAddress("b@x", "B")}, "S", "body", MailBodyFormat::PlainText)
            << "";
    }

    void sendRefuses()
    {
        QFETCH(bool, nullConfig);
        QFETCH(MailMessage, message);
        QFETCH(QString, warning);
        ScriptedSmtpPeer peer;
        QVERIFY(peer.listen());
        SmtpClient* client = SmtpClient::create(nullConfig ? SmtpClientConfig() : config(peer.port()), {}, this);
        QSignalSpy spy(client, &SmtpClient::mailMessageSendingFinished);
        // The rows with line breaks expect no particular text; for them only the refusal itself is
        // checked.
        if (!warning.isEmpty())
            QTest::ignoreMessage(nullConfig ? QtCriticalMsg : QtWarningMsg, qPrintable(warning));
        QVERIFY(!client->send(message, "t"));
        // A null configuration names no server, so there is no session to look at. Otherwise the
        // session must hold just EHLO and AUTH and gain nothing from the refused mail.
        if (!nullConfig) {
            QTRY_COMPARE(clientLines(peer, 0).size(), 2);
            settle();
            QCOMPARE(clientLines(peer, 0).size(), 2);
        }
        QVERIFY(spy.isEmpty());
        delete client;
    }

    void backupIsSentByTheNextClient()
    {
        QTemporaryDir dir;
        const QString base = dir.filePath("mail");
        quint16 port = 0;
        {
            ScriptedSmtpPeer probe;
            QVERIFY(probe.listen());
            port = probe.port();
        }
        {
            // Nobody listens: both mails are still pending when the client goes.
            SmtpClient* client = SmtpClient::create(config(port), base, this);
            QVERIFY(client->send(sessionMail({"b@x"}), "first"));
            QVERIFY(client->send(sessionMail({"c@x"}), "second"));
            // The backup is written while the client is being destroyed, so the message has to be
            // expected right before the delete.
            QTest::ignoreMessage(QtInfoMsg, qPrintable("Backupping 2 messages for session: " + base));
            delete client;
        }
        QVERIFY(QFile::exists(base + ".mail.backup"));

        ScriptedSmtpPeer peer;
        QVERIFY(peer.listen(port));
        // Restoring takes place inside create(), so the expectation must be registered before the
        // call.
        QTest::ignoreMessage(QtInfoMsg, qPrintable("Restored 2 messages from previous session: " + base));
        SmtpClient* client = SmtpClient::create(config(port), base, this);
        // The backup is removed as soon as it has been read, not after the mails are sent. From
        // then on the pending mails exist only in the client until it writes a new backup.
        QVERIFY(!QFile::exists(base + ".mail.backup"));
        // Attaching the spy after create() loses nothing, as no mail can finish before the event
        // loop runs.
        QSignalSpy spy(client, &SmtpClient::mailMessageSendingFinished);
        QTRY_COMPARE(spy.size(), 2);
        // The backup does not bring back the ids "first" and "second", so the results arrive with
        // empty ones and the order has to be checked through the recipients.
        QCOMPARE(sessionResults(spy), (QList<Result>{{"", SmtpClientError::NoError}, {"", SmtpClientError::NoError}}));
        QCOMPARE(clientLines(peer, 0).at(3), QByteArray("RCPT TO: <b@x>\r\n"));
        // The first mail takes positions 2 to 5. The second starts with MAIL FROM at 6, which puts
        // its recipient at 7, in the same session without another login.
        QCOMPARE(clientLines(peer, 0).at(7), QByteArray("RCPT TO: <c@x>\r\n"));
        delete client;
        // With nothing left to send, deleting the client must not leave a new backup, or the next
        // client would send the mails twice.
        QVERIFY(!QFile::exists(base + ".mail.backup"));
    }
};

KORVEL_TEST_CLASS(tst_SmtpSession)
#include "tst_smtpsession.moc"
