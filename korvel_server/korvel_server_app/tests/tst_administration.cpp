// What an administrator sees of the built server: a refused administrative command ends the
// program with 1 and its reason on standard error, before anything listens; a port that is taken
// leaves the storage folder as it was found; a request for what does not exist is logged as that,
// not as a critical refusal.
#include <test_support/TestMain.h>

#include "ServerProcess.h"
#include "TestServerCertificate.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <memory>

namespace
{
// Runs the built server as a child process against a storage folder inside a fresh temporary home,
// then checks its exit code, output, folder listing and database rows. ServerProcess, with merged
// channels, serves where a listening server is needed; runServer(), with the channels apart,
// serves where the program should end by itself. The tests of failed starts take a snapshot first,
// on a folder filled by seed() where users matter, and compare it after the run. The
// missing-record test keeps one server listening and calls it over HTTPS through curl.
const QString kListening = QStringLiteral("Waiting for incoming connections.");
const QString kDatabaseName = QStringLiteral("korvel_server_database_v9.db");
// The fixed order lets two results be compared row by row. The hash and the modification time are
// included so that a changed password shows even when names and row count stay the same.
const QString kUsers = QStringLiteral(
    "SELECT USER_ID, USER_NAME, IS_ADMIN, PASSWORD_HASH, LAST_MODIFIED_UTC_MILLIS FROM USER ORDER BY USER_ID");

struct Finished
{
    // Stays apart from the codes the tests expect (1 and 255): -1 means that the program was
    // killed or crashed.
    int exitCode = -1;
    QString standardOutput;
    QString standardError;
};

// The server to its end, with its two channels apart.
Finished runServer(const QString& home, const QStringList& arguments)
{
    QProcess process;
    // The temporary ServerProcess is never started; it only supplies the environment that keeps
    // the child inside `home`.
    process.setProcessEnvironment(ServerProcess(home).environment());
    process.start(QStringLiteral(KORVEL_SERVER_APP_PATH), arguments);
    // A program that reads standard input gets end of file instead of waiting for text.
    process.closeWriteChannel();
    // A server that listens did not end by itself: it is stopped, and counts as not ended.
    QString standardOutput;
    QDeadlineTimer deadline(120000);
    // Waits in steps of 200 ms so that a listening server is noticed early rather than after the
    // full two minutes. The text is gathered over the rounds, so the line is found even when it
    // arrives in two pieces.
    while (!process.waitForFinished(200) && !deadline.hasExpired()) {
        standardOutput += QString::fromUtf8(process.readAllStandardOutput());
        if (standardOutput.contains(kListening))
            break;
    }
    // A killed process reports a crash exit, which the return below turns into -1; a server that
    // wrongly listens therefore fails the exit code check.
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished();
    }
    // Takes what came after the last round, or the whole output when the program ended within the
    // first 200 ms and the loop body never ran.
    standardOutput += QString::fromUtf8(process.readAllStandardOutput());
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1, standardOutput,
            QString::fromUtf8(process.readAllStandardError())};
}

// curl's status and body of a JSON API call (the certificate is the server's self-signed one).
QPair<int, QByteArray> callApi(quint16 port, const QString& path, const QStringList& extra = {})
{
    QProcess curl;
    curl.start(QStringLiteral("curl"), QStringList{QStringLiteral("-sk"), QStringLiteral("--max-time"), QStringLiteral("30"),
                                                   QStringLiteral("-w"), QStringLiteral("\n%{http_code}"),
                                                   QStringLiteral("https://127.0.0.1:%1/api/v1/%2").arg(port).arg(path)}
                                           + extra);
    // Longer than curl's own limit of 30 seconds, so that curl normally gives up first and still
    // reports a status.
    curl.waitForFinished(60000);
    QByteArray output = curl.readAllStandardOutput();
    // The -w format puts a newline and the status after the body: from {"a":1} and 404 the last
    // newline is at 7, the status is 404 and the body is cut to 7 bytes. With no output at all the
    // index is -1, which gives status 0 and an empty body.
    const qsizetype lastLine = output.lastIndexOf('\n');
    const int status = output.mid(lastLine + 1).toInt();
    output.truncate(qMax<qsizetype>(lastLine, 0));
    return {status, output};
}

// Every path under the folder, relative, sorted; "missing" when it does not exist.
QStringList contentsOf(const QString& folder)
{
    // Keeps a folder that does not exist apart from an empty one, whose list is empty; a folder
    // merely created by a failed start would otherwise go unnoticed.
    if (!QFileInfo::exists(folder))
        return {QStringLiteral("missing")};
    QStringList paths;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        paths.append(QDir(folder).relativeFilePath(it.next()));
    // The iterator promises no order, and the lists are compared as wholes.
    paths.sort();
    return paths;
}
}

class tst_Administration : public QObject
{
    Q_OBJECT

private:
    QString storagePath() const { return m_home->filePath(QStringLiteral("storage")); }
    QString databasePath() const { return storagePath() + QLatin1Char('/') + kDatabaseName; }

    // A folder with the default accounts, as a first start leaves it.
    bool seed() const
    {
        if (!storeTestSelfSignedCertificate(storagePath()))
            return false;
        ServerProcess server(m_home->path());
        server.start(ServerProcess::listenOn(storagePath()));
        // The steps depend on each other from left to right: the exit code means something only
        // after the signal has ended the server.
        return server.waitForOutput(kListening) && server.signalAndWait(SIGTERM) && server.exitCode() == 0;
    }

private Q_SLOTS:
    // Qt Test calls this before each data row too, so no row sees the files of the one before;
    // assigning the new folder deletes the old one.
    void init()
    {
        m_home = std::make_unique<QTemporaryDir>();
        QVERIFY(m_home->isValid());
    }

    void aRefusedCommandEndsWithOneOnStandardError_data()
    {
        QTest::addColumn<QStringList>("command");
        QTest::addColumn<QString>("message");
        QTest::newRow("name taken") << QStringList{"--create-admin", "--username", "bob", "--password", "Other1!"}
                                    << QStringLiteral("Failed to create user with admin rights. The \"bob\" username is "
                                                      "already taken");
        QTest::newRow("unknown user") << QStringList{"--change-password", "--username", "nobody", "--password", "Good1!"}
                                      << QStringLiteral("User with username: nobody not found.");
    }

    void aRefusedCommandEndsWithOneOnStandardError()
    {
        QFETCH(QStringList, command);
        QFETCH(QString, message);
        QVERIFY(seed());
        const QList<QStringList> before = sqliteRows(databasePath(), kUsers);
        // Also keeps the later comparison from passing on two empty results.
        QCOMPARE(before.size(), 3);

        // The listen arguments stay in front of the command, so the server has all it needs to
        // listen if the command failed to stop it.
        const Finished finished = runServer(m_home->path(), ServerProcess::listenOn(storagePath()) + command);
        QCOMPARE(finished.exitCode, 1);
        QVERIFY2(finished.standardError.contains(message), qPrintable(finished.standardError));
        QVERIFY(!finished.standardOutput.contains(message));
        QVERIFY2(!(finished.standardOutput + finished.standardError).contains(QStringLiteral("Starting listening")),
                 qPrintable(finished.standardOutput));
        QCOMPARE(sqliteRows(databasePath(), kUsers), before);
        QVERIFY(!QFileInfo::exists(databasePath() + QStringLiteral(".lock")));
    }

    // The port is taken at the first start of a folder that does not exist, of an empty one, and
    // at a later start.
    void aTakenPortLeavesTheFolderAsItWas_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("start");
        // Nested, so that parent folders created on the way count as leftovers too.
        QTest::newRow("new folder") << QStringLiteral("new/a/storage") << QStringLiteral("missing");
        QTest::newRow("empty folder") << QStringLiteral("storage") << QStringLiteral("empty");
        QTest::newRow("folder in use") << QStringLiteral("storage") << QStringLiteral("seeded");
    }

    void aTakenPortLeavesTheFolderAsItWas()
    {
        QFETCH(QString, folder);
        QFETCH(QString, start);
        const QString storage = m_home->filePath(folder);
        if (start == QStringLiteral("empty"))
            QVERIFY(QDir().mkpath(storage));
        if (start == QStringLiteral("seeded"))
            QVERIFY(seed());
        // Looks from the first path component: "new/a/storage" gives "new", so a leftover "new" or
        // "new/a" is seen as well as the storage folder itself.
        const QStringList before = contentsOf(m_home->filePath(folder.section(u'/', 0, 0)));
        const QList<QStringList> usersBefore = start == QStringLiteral("seeded") ? sqliteRows(databasePath(), kUsers)
                                                                                 : QList<QStringList>();

        // Must live until the server has ended, since it holds the port; port 0 lets the system
        // pick a free one.
        QTcpServer taken;
        QVERIFY(taken.listen(QHostAddress::LocalHost, 0));
        const Finished finished = runServer(m_home->path(), {QStringLiteral("--listen"),
                                                             QStringLiteral("127.0.0.1:%1").arg(taken.serverPort()),
                                                             QStringLiteral("--storage-dir"), storage});
        // A normal exit with a code of its own, unlike the 1 of a refused command and the -1 of a
        // run that had to be killed.
        QCOMPARE(finished.exitCode, 255);
        QVERIFY2(finished.standardError.contains(QStringLiteral("Cannot listen on 127.0.0.1:")),
                 qPrintable(finished.standardError));
        // This compares names only; the user rows below cover the content of a seeded database.
        QCOMPARE(contentsOf(m_home->filePath(folder.section(u'/', 0, 0))), before);
        if (start == QStringLiteral("seeded"))
            QCOMPARE(sqliteRows(databasePath(), kUsers), usersBefore);
    }

    void aMissingRecordIsLoggedAsNotFound_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("attachment") << QStringLiteral("attachments/999");
        QTest::newRow("attachment's file") << QStringLiteral("attachments/999/report.pdf");
    }

    void aMissingRecordIsLoggedAsNotFound()
    {
        QFETCH(QString, path);
        QVERIFY(storeTestSelfSignedCertificate(storagePath()));
        ServerProcess server(m_home->path());
        // Has to be set before start(), as the login below needs a known password for bob.
        server.environment().insert(QStringLiteral("KORVEL_BOB_PASSWORD"), QStringLiteral("Bob-Secret-1"));
        server.start(ServerProcess::listenOn(storagePath()));
        QVERIFY2(server.waitForOutput(kListening), qPrintable(server.output()));
        const quint16 port = listeningPort(server.output());
        const QPair<int, QByteArray> login = callApi(
            port, QStringLiteral("login"),
            {QStringLiteral("-H"), QStringLiteral("Content-Type: application/json"), QStringLiteral("-d"),
             QStringLiteral(R"({"userName": "bob", "password": "Bob-Secret-1"})")});
        QCOMPARE(login.first, 200);
        const QString session = QJsonDocument::fromJson(login.second)["userSessionId"].toString();
        // Marks where the output of start-up and login ends, so that the checks below judge only
        // what follows.
        const qsizetype before = server.output().size();

        const QPair<int, QByteArray> reply =
            callApi(port, path, {QStringLiteral("-H"), QStringLiteral("Authorization: Bearer ") + session});
        QCOMPARE(reply.first, 404);
        // The web layer's line of the refused request, whatever it calls it.
        QVERIFY(server.waitForOutput(QStringLiteral("for AttachmentsRequest ;")));
        // The wait above accepts a refusal under any name, so a wrong one fails here with the
        // output shown instead of waiting without a deadline.
        QVERIFY2(server.output().mid(before).contains(QStringLiteral(
                     "Not found for AttachmentsRequest ; Attachment not found by attachmentId=999.")),
                 qPrintable(server.output().mid(before)));
        const QStringList lines = server.output().mid(before).split(u'\n', Qt::SkipEmptyParts);
        for (const QString& line : lines) {
            QVERIFY2(!line.contains(QStringLiteral("Permission denied")), qPrintable(line));
            // The spaces on both sides match the level as a separate word of the line.
            QVERIFY2(!line.contains(QStringLiteral(" CRITICAL ")), qPrintable(line));
            // A freeze warning of a busy machine may come between.
            if (line.contains(QStringLiteral("attachmentId=999")))
                QVERIFY2(line.contains(QStringLiteral(" INFO ")), qPrintable(line));
        }
        QVERIFY(server.signalAndWait(SIGTERM));
    }

private:
    // Empty until init() has run, so the path helpers must not be called earlier.
    std::unique_ptr<QTemporaryDir> m_home;
};

KORVEL_TEST_CLASS(tst_Administration)
#include "tst_administration.moc"
