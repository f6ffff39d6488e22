/*
 * Checks that, for one application name, the first process becomes the primary and later ones
 * become secondaries that hand it a message and exit. The slots start this executable as child
 * processes and follow them through their standard output; one slot plays the primary itself and
 * another also writes to the socket directly. Lock and socket live in a temporary home passed on
 * through the environment. Each slot uses its own application name, so that its instances do not
 * meet those of another.
 */
#include <qtaux_core/single_instance_app_guard/SingleApplicationInstanceGuard.h>
#include <qtaux_core/single_instance_app_guard/SingleApplicationInstanceGuardImpl.h>

#include <QCoreApplication>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

// The test runs this same program as the instances: "--guard-child <application name> [message]"
// decides before the application object exists, as the panel's main does. A secondary prints
// "secondary" and sends the message; a primary prints "primary" and "server <name>" once it
// listens, then one "message <hex>" line per line it receives.
namespace
{
const char* const ChildOption = "--guard-child";
const char* const Organisation = "KorvelTest";
// An upper limit for a single wait, 30 seconds. The waits return as soon as their event comes, so
// a passing run does not take that long.
constexpr int WaitMillis = 30000;

// The caller must have checked that argv[2] exists. The names are set before the first call of
// instance(), so that they are in place when the guard settles its role.
int runGuardChild(int argc, char** argv)
{
    QCoreApplication::setOrganizationName(Organisation);
    QCoreApplication::setApplicationName(QString::fromUtf8(argv[2]));
    SingleApplicationInstanceGuard* guard = SingleApplicationInstanceGuard::instance();
    if (guard->isSecondaryInstance()) {
        std::puts("secondary");
        // Output to a pipe is held back in a buffer. Without the flush, the parent would wait for
        // a line that has not left the child yet.
        std::fflush(stdout);
        // This runs with no application object and no event loop, so sendMessage has to do its
        // work before it returns: the process ends right after it.
        guard->sendMessage(argc > 3 ? QByteArray(argv[3]) : QByteArray());
        return 0;
    }
    QCoreApplication application(argc, argv);
    // Connected before the role is printed: once the parent has read the role and starts a
    // secondary, a message already has its receiver.
    QObject::connect(guard, &SingleApplicationInstanceGuard::messageFromSecondary, [](const QByteArray& message) {
        // Hex keeps a message on one line whatever bytes it holds. "wake_up!" is printed as
        // 77616b655f757021.
        std::printf("message %s\n", message.toHex().constData());
        std::fflush(stdout);
    });
    // The child reports the name because it depends on the child's settings. The parent can then
    // connect without changing its own application name.
    std::printf("primary\nserver %s\n", qPrintable(SingleApplicationInstanceGuardImpl::serverName()));
    std::fflush(stdout);
    return application.exec();
}

// A line already buffered is returned without waiting. On a timeout or an ended process the result
// is a text holding the child's error output, so the failed comparison shows the reason.
QByteArray nextLine(QProcess* process)
{
    while (!process->canReadLine()) {
        if (!process->waitForReadyRead(WaitMillis))
            return "<no line: " + process->readAllStandardError() + ">";
    }
    return process->readLine().trimmed();
}

// The line a primary prints for this message, in the same form as in runGuardChild.
QByteArray messageLine(const QByteArray& message)
{
    return "message " + message.toHex();
}
}

class tst_SingleInstanceGuard : public QObject
{
    Q_OBJECT

    QTemporaryDir m_home;
    // A copy taken in initTestCase after HOME and XDG_RUNTIME_DIR are set. Taken earlier, it would
    // send the children to the user's real folders.
    QProcessEnvironment m_environment;

    // A null message, the default, leaves the argument out, while an empty one is passed as an
    // empty argument. A failed start ends only this helper, and the caller goes on.
    void startChild(QProcess* process, const QString& applicationName, const QByteArray& message = {})
    {
        process->setProcessEnvironment(m_environment);
        process->setProcessChannelMode(QProcess::SeparateChannels);
        QStringList arguments{ChildOption, applicationName};
        if (!message.isNull())
            arguments.append(QString::fromUtf8(message));
        process->start(QCoreApplication::applicationFilePath(), arguments);
        QVERIFY(process->waitForStarted(WaitMillis));
    }

    // Runs a secondary to its end; true when it said so and exited 0.
    bool runSecondary(const QString& applicationName, const QByteArray& message)
    {
        QProcess secondary;
        startChild(&secondary, applicationName, message);
        const QByteArray role = nextLine(&secondary);
        // A child that wrongly became primary stays in its event loop. It is caught here by the
        // timeout, and the QProcess destructor then kills it.
        if (!secondary.waitForFinished(WaitMillis))
            return false;
        return role == "secondary" && secondary.exitStatus() == QProcess::NormalExit && secondary.exitCode() == 0;
    }

    // A primary does not end by itself. Waiting after the kill makes sure it is gone before the
    // QProcess is destroyed.
    static void stop(QProcess* process)
    {
        process->kill();
        process->waitForFinished(WaitMillis);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        const QString runtime = m_home.filePath("runtime");
        QVERIFY(QDir().mkdir(runtime));
        // The XDG rules want the runtime folder to be open to its owner only, mode 0700, while
        // mkdir may leave it wider under the usual umask.
        QVERIFY(QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        // This changes the test process as well, so the server name and lock path it works out lie
        // in the same folders as those of its children.
        qputenv("HOME", QFile::encodeName(m_home.path()));
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
        m_environment = QProcessEnvironment::systemEnvironment();
        QCoreApplication::setOrganizationName(Organisation);
        QCoreApplication::setApplicationName("Guard Bytes Test");
    }

    void secondaryWritesOneLineAndExits()
    {
        // This process plays the primary: it holds the lock and listens, raw.
        QCOMPARE(QFileInfo(SingleApplicationInstanceGuardImpl::serverName()).absolutePath(),
                 qEnvironmentVariable("XDG_RUNTIME_DIR"));
        // The held lock is what makes the child a secondary, so it is taken before the child
        // starts. A leftover socket file would make listen fail, so it is removed first.
        QLockFile lock(SingleApplicationInstanceGuardImpl::lockFilePath());
        QVERIFY(lock.tryLock(0));
        QLocalServer server;
        QLocalServer::removeServer(SingleApplicationInstanceGuardImpl::serverName());
        QVERIFY(server.listen(SingleApplicationInstanceGuardImpl::serverName()));

        QProcess secondary;
        // The same name as set in initTestCase, so that parent and child arrive at the same lock
        // and server.
        startChild(&secondary, "Guard Bytes Test", "wake_up!");
        QVERIFY(server.waitForNewConnection(WaitMillis));
        QLocalSocket* connection = server.nextPendingConnection();
        QByteArray received;
        // The secondary closes its end when done, which ends the loop. Bytes that came together
        // with the disconnect may still be buffered, so they are read once more below.
        while (connection->state() == QLocalSocket::ConnectedState && connection->waitForReadyRead(WaitMillis))
            received += connection->readAll();
        received += connection->readAll();
        // The eight characters of "wake_up!" followed by CR and LF, the end of line that the
        // primary waits for.
        QCOMPARE(received, QByteArray::fromHex("77 61 6B 65 5F 75 70 21 0D 0A"));
        QVERIFY(secondary.waitForFinished(WaitMillis));
        QCOMPARE(secondary.readAllStandardOutput(), QByteArray("secondary\n"));
        QCOMPARE(secondary.exitStatus(), QProcess::NormalExit);
        QCOMPARE(secondary.exitCode(), 0);
    }

    void primaryReceivesWhatSecondariesSend()
    {
        QProcess primary;
        startChild(&primary, "Guard Wake Test");
        QCOMPARE(nextLine(&primary), QByteArray("primary"));
        const QByteArray serverLine = nextLine(&primary);
        QVERIFY(serverLine.startsWith("server "));

        QVERIFY(runSecondary("Guard Wake Test", "wake_up!"));
        QCOMPARE(nextLine(&primary), messageLine("wake_up!"));

        QLocalSocket peer;
        // The first seven characters are "server " with its blank; the rest is the name. A raw
        // socket lets the test choose where a line is cut into writes.
        peer.connectToServer(QString::fromUtf8(serverLine.mid(7)), QIODevice::WriteOnly);
        QVERIFY2(peer.waitForConnected(WaitMillis), qPrintable(peer.errorString()));

        // A line split across writes arrives once, when its end has come; a line sent between
        // the two halves over another connection comes first.
        peer.write("wake");
        QVERIFY(peer.waitForBytesWritten(WaitMillis));
        // A whole secondary comes and goes while the peer's line is half sent. The primary must
        // therefore keep unfinished text apart for each connection: one shared buffer would yield
        // "wakebetween".
        QVERIFY(runSecondary("Guard Wake Test", "between"));
        QCOMPARE(nextLine(&primary), messageLine("between"));
        peer.write("_up!\r\n");
        QVERIFY(peer.waitForBytesWritten(WaitMillis));
        QCOMPARE(nextLine(&primary), messageLine("wake_up!"));

        // Two lines in one write are two messages, in order.
        peer.write("one\r\ntwo\r\n");
        QVERIFY(peer.waitForBytesWritten(WaitMillis));
        QCOMPARE(nextLine(&primary), messageLine("one"));
        QCOMPARE(nextLine(&primary), messageLine("two"));

        stop(&primary);
    }

    void killedPrimaryLeavesNoSecondaries()
    {
        QProcess primary;
        startChild(&primary, "Guard Crash Test");
        QCOMPARE(nextLine(&primary), QByteArray("primary"));
        // The server line is printed once the primary listens, so the kill hits a fully started
        // instance.
        QVERIFY(nextLine(&primary).startsWith("server "));
        primary.kill(); // SIGKILL: the lock file and the socket file stay behind
        QVERIFY(primary.waitForFinished(WaitMillis));
        // Makes sure that the case under test exists: with no lock file left behind, the next
        // start would prove nothing.
        QVERIFY(!QDir(qEnvironmentVariable("XDG_RUNTIME_DIR")).entryList({"*.lock"}).isEmpty());

        QProcess next;
        // This child must see that the holder of the lock is dead and take over as primary. The
        // secondary after it shows that the new primary also listens in spite of the old socket
        // file.
        startChild(&next, "Guard Crash Test");
        QCOMPARE(nextLine(&next), QByteArray("primary"));
        QVERIFY(nextLine(&next).startsWith("server "));
        QVERIFY(runSecondary("Guard Crash Test", "wake_up!"));
        QCOMPARE(nextLine(&next), messageLine("wake_up!"));
        stop(&next);
    }
};

// The child mode is looked for before a QCoreApplication is built, as the guard has to decide
// without one. With other arguments this is an ordinary test run, and they go on to QtTest.
int main(int argc, char** argv)
{
    if (argc >= 3 && qstrcmp(argv[1], ChildOption) == 0)
        return runGuardChild(argc, argv);
    QCoreApplication application(argc, argv);
    tst_SingleInstanceGuard test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_singleinstanceguard.moc"
