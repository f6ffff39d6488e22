// The SMTP client end to end against Debian's aiosmtpd, started by the test on 127.0.0.1:
// STARTTLS and SMTPS with a certificate of a test CA, AUTH PLAIN and LOGIN, mails in order with
// their tags and the bytes the server received, and the TLS failures that must send nothing.

#include <test_support/TestMain.h>

#include <test_support/LogCapture.h>
#include "OpenSslTool.h"

#include <email_kit/SmtpClient.h>
#include <qtaux_network/CaCertificateLoader.h>

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace
{
// Both the client configuration and the peer's command line take these two values, so a login
// succeeds unless a test passes another password.
const QString kUser = QStringLiteral("mailer");
const QString kPassword = QStringLiteral("s3cret-Pa55");

using Result = QPair<QString, SmtpClientError>;

// Turns the recorded signals into pairs of tag and error, in the order they were emitted, so that
// one comparison checks order, tags and errors together.
QList<Result> results(const QSignalSpy& spy)
{
    QList<Result> list;
    for (const QList<QVariant>& arguments : spy)
        list.append({arguments.at(0).toString(), arguments.at(1).value<SmtpClientError>()});
    return list;
}

// The number goes into subject and body to tell the mails apart. The recipient's name needs UTF-8,
// the second body line starts with a dot and so needs stuffing, and the body has no final line
// end.
MailMessage mail(int number)
{
    return MailMessage(MailAddress(QStringLiteral("noreply@korvel.test"), QStringLiteral("Korvel")),
                       {MailAddress(QStringLiteral("alice@korvel.test"), QStringLiteral("Alice Ä"))},
                       QStringLiteral("Hello %1").arg(number),
                       QStringLiteral("Line one\r\n.dot line\r\nmail %1").arg(number), MailBodyFormat::PlainText);
}
}

// The tests share one peer process and one output directory, and received mails pile up there. Qt
// Test runs them in the order of declaration, and threeMailsInOrderOverStartTls() counts on being
// the first to send to "starttls": it expects three files, numbered from 1.
class tst_SmtpClient : public QObject
{
    Q_OBJECT

private:
    // Declared before m_peer and therefore destroyed after it, so the process is gone before its
    // directory is deleted.
    QTemporaryDir m_dir;
    QString m_outDir;
    QProcess m_peer;
    QJsonObject m_ports;

    QString path(const QString& name) const { return m_dir.filePath(name); }

    // Makes a self-signed CA in name.key and name.crt. The key has no passphrase, so openssl never
    // prompts, and CA:TRUE with keyCertSign is what allows the certificate to sign others.
    bool makeCa(const QString& name)
    {
        return runOpenSsl({"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
                           "-keyout", path(name + ".key"), "-out", path(name + ".crt"), "-subj", "/CN=" + name,
                           "-days", "2", "-addext", "basicConstraints=critical,CA:TRUE", "-addext",
                           "keyUsage=critical,keyCertSign,cRLSign"})
                   .exitCode
            == 0;
    }

    bool makeServerCertificate(const QString& name, const QString& ca, const QString& subjectAltName)
    {
        // First a key and a signing request. The subject is just a label here; the host check goes
        // by the alternative name added below.
        if (runOpenSsl({"req", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-keyout",
                        path(name + ".key"), "-out", path(name + ".csr"), "-subj", "/CN=" + name})
                .exitCode
            != 0)
            return false;
        // The extensions go into a file of their own, because openssl does not copy them from the
        // request into the certificate unless told to.
        if (!writeTestFile(path(name + ".ext"), "subjectAltName=" + subjectAltName.toUtf8()
                                                    + "\nbasicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\n"))
            return false;
        return runOpenSsl({"x509", "-req", "-in", path(name + ".csr"), "-CA", path(ca + ".crt"), "-CAkey",
                           path(ca + ".key"), "-CAcreateserial", "-out", path(name + ".crt"), "-days", "2",
                           "-extfile", path(name + ".ext")})
                   .exitCode
            == 0;
    }

    SmtpClientConfig config(const QString& server, SmtpConnectionMode mode, const QString& password = kPassword) const
    {
        SmtpClientConfig result(mode, QStringLiteral("127.0.0.1"), quint16(m_ports.value(server).toInt()), kUser,
                                password, false);
        // A failure must not wait the default reconnect delay.
        result.setReconnectDelayMs(100);
        return result;
    }

    QStringList receivedFiles(const QString& server) const
    {
        // The dash in the pattern matters: "starttls-*.eml" leaves out the files of
        // "starttls_login".
        return QDir(m_outDir).entryList({server + "-*.eml"}, QDir::Files, QDir::Name);
    }

    QByteArray received(const QString& server, int number) const
    {
        // Numbers start at 1 for each server and follow the order in which the mails arrived.
        return readTestFile(QDir(m_outDir).filePath(QStringLiteral("%1-%2.eml").arg(server).arg(number)));
    }

    QJsonObject envelope(const QString& server, int number) const
    {
        // The JSON file beside each mail holds what is not part of the message: the sender and
        // recipients given in the SMTP commands, and the client's address as "peer".
        return QJsonDocument::fromJson(
                   readTestFile(QDir(m_outDir).filePath(QStringLiteral("%1-%2.json").arg(server).arg(number))))
            .object();
    }

    QStringList authLog() const
    {
        // One line per login attempt, such as "PLAIN True", with the latest last. The tests look
        // at last() for that reason, as earlier tests have left lines too.
        return QString::fromUtf8(readTestFile(QDir(m_outDir).filePath("auth.log")))
            .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_outDir = path("received");
        QVERIFY(QDir().mkpath(m_outDir));
        QVERIFY(makeCa("test-ca"));
        QVERIFY(makeCa("unknown-ca"));
        QVERIFY(makeServerCertificate("server", "test-ca", "IP:127.0.0.1"));
        // Each bad certificate has a single flaw. This one names the right address but comes from
        // a CA that is not loaded; the next comes from the loaded CA but names another host. A
        // failure can then be put down to the one check.
        QVERIFY(makeServerCertificate("unknown", "unknown-ca", "IP:127.0.0.1"));
        QVERIFY(makeServerCertificate("other", "test-ca", "DNS:other.korvel.test"));
        // The way a company trusts its own CA; every TLS socket made from now on starts from it.
        CaCertificateLoader::loadExtraCaCertificates({path("test-ca.crt")});

        // The peer's errors go to the test's own output, while its standard output stays free for
        // the line with the ports.
        m_peer.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_peer.start(QStringLiteral("/usr/bin/python3"),
                     {QStringLiteral(SMTP_PEER_SCRIPT), m_outDir, path("server.crt"), path("server.key"),
                      path("unknown.crt"), path("unknown.key"), path("other.crt"), path("other.key"), kUser,
                      kPassword});
        QVERIFY2(m_peer.waitForStarted(), "python3 not found");
        // Ends when a whole line has arrived or the process has stopped; the check after the loop
        // tells the two apart.
        while (!m_peer.canReadLine() && m_peer.state() == QProcess::Running)
            m_peer.waitForReadyRead(10000);
        QVERIFY2(m_peer.canReadLine(), "the aiosmtpd servers did not start (is python3-aiosmtpd installed?)");
        m_ports = QJsonDocument::fromJson(m_peer.readLine()).object();
        // One port for each server name the tests use: starttls, starttls_login, smtps, unknown_ca
        // and other_host.
        QCOMPARE(m_ports.size(), 5);
    }

    void cleanupTestCase()
    {
        // The end of its input tells the peer to stop; it is killed if it has not done so after
        // five seconds.
        m_peer.closeWriteChannel();
        if (!m_peer.waitForFinished(5000))
            m_peer.kill();
    }

    void threeMailsInOrderOverStartTls()
    {
        SmtpClient* client = SmtpClient::create(config("starttls", SmtpConnectionMode::Smtp), {}, this);
        QSignalSpy spy(client, &SmtpClient::mailMessageSendingFinished);
        QVERIFY(client->send(mail(1), "first"));
        QVERIFY(client->send(mail(2), "second"));
        MailMessage withAttachment = mail(3);
        withAttachment.addAttachment(MailAttachment(QByteArray(100, 'x'), "notes.txt", "text/plain"));
        QVERIFY(client->send(withAttachment, "third"));
        // send() just queues. Nothing may be reported before the event loop runs, so a caller can
        // still connect or store its tag after the call.
        QVERIFY(spy.isEmpty());

        QTRY_COMPARE_WITH_TIMEOUT(spy.size(), 3, 20000);
        const QList<Result> expected = {{"first", SmtpClientError::NoError},
                                        {"second", SmtpClientError::NoError},
                                        {"third", SmtpClientError::NoError}};
        // The pairs must come in the order of the send() calls, so a mail that overtakes another
        // fails here.
        QCOMPARE(results(spy), expected);
        QCOMPARE(receivedFiles("starttls").size(), 3);
        QCOMPARE(authLog().last(), QStringLiteral("PLAIN True"));

        // One connection: one client port for all three.
        const QJsonObject first = envelope("starttls", 1);
        // A reconnect between mails would show as a different client port.
        QCOMPARE(envelope("starttls", 2).value("peer"), first.value("peer"));
        QCOMPARE(envelope("starttls", 3).value("peer"), first.value("peer"));
        QCOMPARE(first.value("from").toString(), QStringLiteral("noreply@korvel.test"));
        QCOMPARE(first.value("to").toVariant().toStringList(), QStringList{"alice@korvel.test"});

        // The server's view, its dot-stuffing undone; only the date is the server's to know.
        QByteArray bytes = received("starttls", 1);
        static const QRegularExpression date(
            QStringLiteral("\r\nDate: [A-Z][a-z]{2}, \\d{1,2} [A-Z][a-z]{2} \\d{4} \\d\\d:\\d\\d:\\d\\d [+-]\\d{4}\r\n"));
        QVERIFY2(date.match(QString::fromUtf8(bytes)).hasMatch(), bytes.constData());
        // The date is checked for its form and then replaced by a fixed word, so that the rest can
        // be compared byte for byte.
        bytes = QString::fromUtf8(bytes).replace(date, "\r\nDate: DATE\r\n").toUtf8();
        // The dot line has its single dot again because the server removed the one added for
        // sending. The last line end was added by the client, as the body has none.
        QCOMPARE(bytes, QByteArray("From: =?UTF-8?B?S29ydmVs?= <noreply@korvel.test>\r\n"
                                   "To: =?UTF-8?B?QWxpY2Ugw4Q=?= <alice@korvel.test>\r\n"
                                   "Date: DATE\r\n"
                                   "Subject: =?UTF-8?B?SGVsbG8gMQ==?=\r\n"
                                   "MIME-Version: 1.0\r\n"
                                   "Content-Type: text/plain; charset=UTF-8\r\n"
                                   "Content-Transfer-Encoding: 8bit\r\n"
                                   "\r\n"
                                   "Line one\r\n"
                                   ".dot line\r\n"
                                   "mail 1\r\n"));

        const QByteArray third = received("starttls", 3);
        static const QRegularExpression boundary(QStringLiteral("boundary=([0-9a-f]{32})\r\n"));
        // The boundary is new for each mail, so it is read from the header and then looked for
        // around the parts.
        const QString token = boundary.match(QString::fromUtf8(third)).captured(1);
        QVERIFY2(!token.isEmpty(), third.constData());
        QVERIFY(third.contains("\r\n--" + token.toLatin1() + "\r\nContent-Disposition: inline\r\n"));
        // A hundred bytes make 136 base64 characters, which must arrive as one line of 76 and one
        // of 60.
        QVERIFY(third.contains("\r\n--" + token.toLatin1()
                               + "\r\nContent-Disposition: attachment; filename=\"=?UTF-8?B?bm90ZXMudHh0?=\"\r\n"
                                 "Content-Type: text/plain\r\nContent-Transfer-Encoding: base64\r\n\r\n"
                               + QByteArray(100, 'x').toBase64().left(76) + "\r\n"
                               + QByteArray(100, 'x').toBase64().mid(76) + "\r\n--" + token.toLatin1() + "--\r\n"));
        // Closes the connection now. If a check above returns early, the client is still deleted
        // with its parent, the test object.
        delete client;
    }

    void authenticatesAndSends_data()
    {
        QTest::addColumn<QString>("server");
        QTest::addColumn<SmtpConnectionMode>("mode");
        QTest::addColumn<QString>("password");
        QTest::addColumn<int>("error");
        QTest::addColumn<QString>("authLine");

        // The expected log line names the method as well as the outcome, so a client that logged
        // in another way would fail even though the mail arrived.
        QTest::newRow("STARTTLS, AUTH LOGIN") << "starttls_login" << SmtpConnectionMode::Smtp << kPassword
                                             << int(SmtpClientError::NoError) << "LOGIN True";
        QTest::newRow("SMTPS, AUTH PLAIN") << "smtps" << SmtpConnectionMode::Smtps << kPassword
                                          << int(SmtpClientError::NoError) << "PLAIN True";
        // The server refuses the login, so the mail has to be reported with AuthError and no file
        // may appear.
        QTest::newRow("wrong password") << "starttls" << SmtpConnectionMode::Smtp << "wrong"
                                        << int(SmtpClientError::AuthError) << "PLAIN False";
        QTest::newRow("wrong password, AUTH LOGIN") << "starttls_login" << SmtpConnectionMode::Smtp << "wrong"
                                                    << int(SmtpClientError::AuthError) << "LOGIN False";
    }

    void authenticatesAndSends()
    {
        QFETCH(QString, server);
        QFETCH(SmtpConnectionMode, mode);
        QFETCH(QString, password);
        QFETCH(int, error);
        QFETCH(QString, authLine);

        // The server may have mails from earlier tests, so the check below counts the increase.
        const qsizetype filesBefore = receivedFiles(server).size();
        LogCapture capture;
        SmtpClient* client = SmtpClient::create(config(server, mode, password), {}, this);
        QSignalSpy spy(client, &SmtpClient::mailMessageSendingFinished);
        QVERIFY(client->send(mail(4), "tag"));
        QTRY_COMPARE_WITH_TIMEOUT(spy.size(), 1, 20000);
        // Deleted before the log is searched, so that messages from shutting down are included.
        delete client;

        QCOMPARE(results(spy), (QList<Result>{{"tag", SmtpClientError(error)}}));
        QCOMPARE(authLog().last(), authLine);
        QCOMPARE(receivedFiles(server).size(), filesBefore + (error == SmtpClientError::NoError ? 1 : 0));
        // Credentials reach no log line, neither plain nor in the base64 forms sent.
        const QList<QByteArray> secrets = {password.toUtf8(), password.toUtf8().toBase64(),
                                           ('\0' + kUser.toUtf8() + '\0' + password.toUtf8()).toBase64()};
        // Each level is searched, since a debug line would reveal a password just as well as an
        // error.
        for (QtMsgType type : {QtDebugMsg, QtInfoMsg, QtWarningMsg, QtCriticalMsg}) {
            for (const QString& text : capture.texts(type)) {
                for (const QByteArray& secret : secrets)
                    QVERIFY2(!text.contains(QString::fromLatin1(secret)), qPrintable(text));
            }
        }
    }

    void tlsFailuresSendNothing_data()
    {
        QTest::addColumn<QString>("server");
        QTest::newRow("certificate of an unknown CA") << "unknown_ca";
        QTest::newRow("certificate for another host") << "other_host";
    }

    void tlsFailuresSendNothing()
    {
        QFETCH(QString, server);
        LogCapture capture;
        SmtpClient* client = SmtpClient::create(config(server, SmtpConnectionMode::Smtp), {}, this);
        QSignalSpy spy(client, &SmtpClient::mailMessageSendingFinished);
        QVERIFY(client->send(mail(5), "a"));
        QVERIFY(client->send(mail(6), "b"));
        // Both waiting mails must be reported, not just the one that was next to go.
        QTRY_COMPARE_WITH_TIMEOUT(spy.size(), 2, 20000);
        QCOMPARE(results(spy),
                 (QList<Result>{{"a", SmtpClientError::ConnectionError}, {"b", SmtpClientError::ConnectionError}}));
        // This is the point of the test: after the failed handshake the client must not go on
        // without encryption.
        QVERIFY(receivedFiles(server).isEmpty());
        QVERIFY(!capture.texts(QtWarningMsg).filter("SSL Handshake failed:").isEmpty());

        // No retry after a TLS failure; a mail queued now is reported, not held for ever.
        QVERIFY(client->send(mail(7), "late"));
        // The report for the late mail must not come from inside send(), just as on a working
        // connection; it follows once the event loop runs.
        QVERIFY(spy.size() == 2);
        QTRY_COMPARE(spy.size(), 3);
        QCOMPARE(results(spy).last(), Result("late", SmtpClientError::ConnectionError));
        // The reconnect delay is just 100 ms in these tests, so a retry would have had time to log
        // a second line. The late mail must not start a new connection either.
        QCOMPARE(capture.texts(QtInfoMsg).filter("Connecting to:").size(), 1);
        delete client;
    }
};

KORVEL_TEST_CLASS(tst_SmtpClient)
#include "tst_smtpclient.moc"
