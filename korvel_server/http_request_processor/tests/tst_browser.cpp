// A real browser against the web layer: headless chromium on a throw-away profile whose NSS
// database trusts the test CA loads a page from the web root folder, which logs in by fetch,
// opens the event stream and posts a reply; its DOM lists what it saw.

#include "WebFixture.h"

#include <engine/Engine.h>
#include <engine/TextMessageEngine.h>
#include <persistent_data_entities/TextMessage.h>
#include <persistent_data_entities/TextMessageSet.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QUrl>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

class tst_Browser : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void aPageLogsInListensAndPostsAReply()
    {
        const QString chromium = QStandardPaths::findExecutable(QStringLiteral("chromium"));
        const QString certutil = QStandardPaths::findExecutable(QStringLiteral("certutil"));
        if (chromium.isEmpty() || certutil.isEmpty())
            QSKIP("chromium or certutil (libnss3-tools) is not installed");
        QTemporaryDir root;
        QTemporaryDir home;
        QVERIFY(QFile::copy(QStringLiteral(WEB_TEST_SCRIPTS_DIR "/browser_test.html"),
                            root.filePath(QStringLiteral("browser_test.html"))));
        // The browser asks for the site's icon too.
        QFile icon(root.filePath(QStringLiteral("favicon.ico")));
        QVERIFY(icon.open(QIODevice::WriteOnly) && icon.write("\0", 1) == 1);
        icon.close();
        WebFixture web(root.path());
        QVERIFY(web.isReady());
        const QString password = QStringLiteral("Secret-1!");
        web.addUserWithPassword(1, password);
        web.addUserWithPassword(2, password);
        web.addRoom(10, {1, 2});
        const qint64 parentId = web.engine()->textMessageEngine()->createTextMessage(
            1, 10, 0, TextMessageType::Regular, TextMarkupType::TextPlain, QStringLiteral("parent"), TextMessageProperties());

        // The profile's NSS database, in the throw-away home, trusts the test CA for TLS servers.
        const QString nssDb = home.filePath(QStringLiteral(".pki/nssdb"));
        QVERIFY(QDir().mkpath(nssDb));
        QCOMPARE(runChild(certutil, {QStringLiteral("-N"), QStringLiteral("-d"), QStringLiteral("sql:") + nssDb,
                                     QStringLiteral("--empty-password")}).exitCode, 0);
        QCOMPARE(runChild(certutil, {QStringLiteral("-A"), QStringLiteral("-d"), QStringLiteral("sql:") + nssDb,
                                     QStringLiteral("-t"), QStringLiteral("C,,"), QStringLiteral("-n"),
                                     QStringLiteral("korvel-test-ca"), QStringLiteral("-i"), web.caFile()}).exitCode, 0);

        const QString url = web.url(QStringLiteral("/browser_test.html?user=user2&password=%1&parent=%2")
                                        .arg(QString::fromLatin1(QUrl::toPercentEncoding(password)))
                                        .arg(parentId));
        // The page's log read back through the DevTools protocol once the stream has closed.
        QProcess reader;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), home.path());
        reader.setProcessEnvironment(environment);
        reader.start(QStringLiteral("/usr/bin/python3"),
                     {QStringLiteral(WEB_TEST_SCRIPTS_DIR "/cdp_log.py"), chromium,
                      home.filePath(QStringLiteral("profile")), url, QStringLiteral("closed")});
        QVERIFY(reader.waitForStarted());
        const QDeadlineTimer patience(120000);
        while (reader.state() != QProcess::NotRunning && !patience.hasExpired())
            QTest::qWait(10);
        const QByteArray dom = reader.readAllStandardOutput();
        const QByteArray errors = reader.readAllStandardError();
        if (!errors.isEmpty())
            qWarning().noquote() << errors;
        QVERIFY2(dom.contains("login 200\nopen\n"), dom.constData());
        // The reply's answer may come between the events; the events keep their order.
        QList<QByteArray> events;
        for (const QByteArray& line : dom.split('\n')) {
            if (line.startsWith("event "))
                events.append(line.mid(6));
        }
        QCOMPARE(events, (QList<QByteArray>{"TextMessagesCreated", "TextMessagesUpdated", "RoomUpdated"}));
        QVERIFY2(dom.contains("closed 1000"), dom.constData());
        QVERIFY2(dom.contains("posted 200"), dom.constData());
        const QList<TextMessage> replies = web.engine()->textMessageEngine()
                                               ->selectTextMessagesByTextMessageIdsForUser(
                                                   web.engine()->textMessageEngine()->discussionTextMessageIds(parentId), 2)
                                               .list();
        QCOMPARE(replies.size(), 1);
        QCOMPARE(replies.first().text(), QStringLiteral("from the browser"));
    }
};

QTEST_GUILESS_MAIN(tst_Browser)
#include "tst_browser.moc"
