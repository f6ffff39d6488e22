// A real browser against the web layer: headless chromium on a throw-away profile whose NSS
// database trusts the test CA loads pages from the web root folder: one logs in by fetch, opens
// the event stream and posts a reply; one links a stylesheet and a script and shows whether the
// browser applied both. Their DOM lists what they saw.

#include <test_support/TestMain.h>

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

namespace
{

// It returns void because QVERIFY leaves a function with a bare return. The size comparison also
// catches a short write. QFile closes and flushes in its destructor, so the bytes are on disk
// before the caller builds the server over the folder.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
}

} // namespace

// Both tests take the same path: fill a web root folder, build the server over it, let
// openInBrowser return the page's log as text, and compare that text. The browser runs in child
// processes while the server lives in this thread.
class tst_Browser : public QObject
{
    Q_OBJECT

    QString m_chromium;
    // Both paths are set once in initTestCase, which skips the tests when one is empty, so
    // openInBrowser uses them unchecked.
    QString m_certutil;

    // The page's log once it holds `until`, read through the DevTools protocol, from a browser
    // whose throw-away home and profile trust the fixture's test CA for TLS servers.
    QByteArray openInBrowser(const WebFixture& web, const QString& path, const QString& until)
    {
        // Declared before the reader process, so it is removed last: the QProcess destructor ends
        // a reader that still runs before its home folder disappears.
        QTemporaryDir home;
        // Chromium on Linux looks for its user's NSS database in this folder below HOME, which is
        // why HOME is redirected further down.
        const QString nssDb = home.filePath(QStringLiteral(".pki/nssdb"));
        // The steps build on each other and stop at the first failure: the folder must exist
        // before -N creates the database, and the database before -A adds the certificate. The
        // empty password avoids a prompt. In the trust flags "C,," the first field is for TLS, and
        // C trusts the certificate as an issuer of server certificates. A failure comes back as
        // text, which the callers' comparisons then reject.
        if (!QDir().mkpath(nssDb)
            || runChild(m_certutil, {QStringLiteral("-N"), QStringLiteral("-d"), QStringLiteral("sql:") + nssDb,
                                     QStringLiteral("--empty-password")}).exitCode != 0
            || runChild(m_certutil, {QStringLiteral("-A"), QStringLiteral("-d"), QStringLiteral("sql:") + nssDb,
                                     QStringLiteral("-t"), QStringLiteral("C,,"), QStringLiteral("-n"),
                                     QStringLiteral("korvel-test-ca"), QStringLiteral("-i"), web.caFile()}).exitCode != 0)
            return "certutil failed";
        QProcess reader;
        // A copy of the whole environment with just HOME replaced, so that PATH and the other
        // variables the browser needs stay as they are.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), home.path());
        reader.setProcessEnvironment(environment);
        reader.start(QStringLiteral("/usr/bin/python3"),
                     {QStringLiteral(WEB_TEST_SCRIPTS_DIR "/cdp_log.py"), m_chromium,
                      home.filePath(QStringLiteral("profile")), web.url(path), until});
        // Empty bytes match none of the logs the tests expect, so a missing python3 shows up as a
        // failed comparison in the caller.
        if (!reader.waitForStarted())
            return {};
        // The wait has to spin the event loop: the server answers the browser from this same
        // thread, and a blocking waitForFinished would stop both. After two minutes the function
        // goes on with whatever output there is.
        const QDeadlineTimer patience(120000);
        while (reader.state() != QProcess::NotRunning && !patience.hasExpired())
            QTest::qWait(10);
        const QByteArray errors = reader.readAllStandardError();
        // Error output is passed on to the test log but does not fail the test by itself.
        if (!errors.isEmpty())
            qWarning().noquote() << errors;
        return reader.readAllStandardOutput();
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_chromium = QStandardPaths::findExecutable(QStringLiteral("chromium"));
        m_certutil = QStandardPaths::findExecutable(QStringLiteral("certutil"));
        // QSKIP in initTestCase skips the test functions of the whole class, not just this step.
        if (m_chromium.isEmpty() || m_certutil.isEmpty())
            QSKIP("chromium or certutil (libnss3-tools) is not installed");
    }

    // User 2 logs in from the page and replies to a message of user 1. The test checks both ends:
    // what the page logged, and what the engine stored.
    void aPageLogsInListensAndPostsAReply()
    {
        QTemporaryDir root;
        QVERIFY(QFile::copy(QStringLiteral(WEB_TEST_SCRIPTS_DIR "/browser_test.html"),
                            root.filePath(QStringLiteral("browser_test.html"))));
        // The browser asks for the site's icon too.
        writeFile(root.filePath(QStringLiteral("favicon.ico")), QByteArray(1, '\0'));
        WebFixture web(root.path());
        QVERIFY(web.isReady());
        const QString password = QStringLiteral("Secret-1!");
        web.addUserWithPassword(1, password);
        web.addUserWithPassword(2, password);
        // Both users are members, so user 2 may reply and also receives the events of the room.
        web.addRoom(10, {1, 2});
        // The parent exists before the browser starts, so its own creation is not among the events
        // the page logs. The 0 stands where a reply passes its parent's id.
        const qint64 parentId = web.engine()->textMessageEngine()->createTextMessage(
            1, 10, 0, TextMessageType::Regular, TextMarkupType::TextPlain, QStringLiteral("parent"), TextMessageProperties());

        // The "!" of the password is encoded as "%21", which the second arg call could take for a
        // place marker. It reads as marker 21, though, and arg fills the lowest number present,
        // the "%2" of parent, so the password stays intact.
        const QByteArray dom = openInBrowser(web,
                                             QStringLiteral("/browser_test.html?user=user2&password=%1&parent=%2")
                                                 .arg(QString::fromLatin1(QUrl::toPercentEncoding(password)))
                                                 .arg(parentId),
                                             QStringLiteral("closed"));
        QVERIFY2(dom.contains("login 200\nopen\n"), dom.constData());
        // The reply's answer may come between the events; the events keep their order.
        QList<QByteArray> events;
        // The prefix "event " is six bytes long, so "event RoomUpdated" gives "RoomUpdated". Other
        // lines, such as "posted 200", are passed over wherever they fall.
        for (const QByteArray& line : dom.split('\n')) {
            if (line.startsWith("event "))
                events.append(line.mid(6));
        }
        // The whole list is compared, so an extra, missing or swapped event fails the test.
        QCOMPARE(events, (QList<QByteArray>{"TextMessagesCreated", "TextMessagesUpdated", "RoomUpdated"}));
        // 1000 is the WebSocket code for a normal closure.
        QVERIFY2(dom.contains("closed 1000"), dom.constData());
        QVERIFY2(dom.contains("posted 200"), dom.constData());
        // Reading the reply back through the engine as user 2 shows that the post was stored under
        // the parent, exactly once.
        const QList<TextMessage> replies = web.engine()->textMessageEngine()
                                               ->selectTextMessagesByTextMessageIdsForUser(
                                                   web.engine()->textMessageEngine()->discussionTextMessageIds(parentId), 2)
                                               .list();
        QCOMPARE(replies.size(), 1);
        QCOMPARE(replies.first().text(), QStringLiteral("from the browser"));
    }

    void aPageOfTheWebRootGetsItsStylesheetAndScript()
    {
        QTemporaryDir root;
        // The external script in the head runs before the inline one, and the load event waits for
        // the stylesheet too, so both have been applied or have failed when the log is written.
        // The log is set in one assignment that ends in "done", the text the reader waits for, so
        // it is not read half written.
        writeFile(root.filePath(QStringLiteral("styled.html")),
                  "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>styled</title>"
                  "<link rel=\"stylesheet\" href=\"styled.css\"><script src=\"styled.js\"></script></head>"
                  "<body><p id=\"probe\">probe</p><pre id=\"log\"></pre><script>"
                  "window.addEventListener('load', () => {"
                  "  const log = document.getElementById('log');"
                  "  log.textContent = 'color ' + getComputedStyle(document.getElementById('probe')).color + '\\n'"
                  "    + 'script ' + (window.styledScriptRan ? 'ran' : 'did not run') + '\\ndone';"
                  "});</script></body></html>\n");
        // A colour that no default style gives, so finding it in the computed style proves that
        // the stylesheet was applied.
        writeFile(root.filePath(QStringLiteral("styled.css")), "#probe { color: rgb(1, 2, 3); }\n");
        writeFile(root.filePath(QStringLiteral("styled.js")), "window.styledScriptRan = true;\n");
        writeFile(root.filePath(QStringLiteral("favicon.ico")), QByteArray(1, '\0'));
        WebFixture web(root.path());
        QVERIFY(web.isReady());
        const QByteArray dom = openInBrowser(web, QStringLiteral("/styled.html"), QStringLiteral("done"));
        // Comparing the full text puts the cause into the failure message, for instance "script
        // did not run".
        QCOMPARE(dom, QByteArray("color rgb(1, 2, 3)\nscript ran\ndone"));
    }
};

KORVEL_TEST_CLASS(tst_Browser)
#include "tst_browser.moc"
