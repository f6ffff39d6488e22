// The start-up runs in steps on the event loop: the loop turns before the slow steps, nothing
// listens before the certificate and the default accounts exist, and a quit at any point of it
// leaves a database that the next start completes.
#include <test_support/TestMain.h>

#include "BuiltServerClient.h"
#include "ServerProcess.h"
#include "TestServerCertificate.h"

#include <QFile>
#include <QFileInfo>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <memory>

namespace
{
const QString kStepsListening = QStringLiteral("Waiting for incoming connections.");
const QString kLoopRuns = QStringLiteral("The event loop runs.");
const QString kMakingCertificate = QStringLiteral("Creating a new self-signed SSL certificate...");
const QString kAccountsCreated = QStringLiteral("The default accounts are created.");
const QString kStepsPassword = QStringLiteral("Adm1n!pass");

// Users, pictures, rooms, memberships, messages: all that the default accounts bring.
const QStringList kSeeded = {QStringLiteral("3"), QStringLiteral("3"), QStringLiteral("3"), QStringLiteral("7"),
                             QStringLiteral("3")};
const QStringList kNothing = {QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"),
                              QStringLiteral("0")};
}

class tst_StartUpSteps : public QObject
{
    Q_OBJECT

private:
    QString storagePath() const { return m_home->filePath(QStringLiteral("storage")); }
    QString databasePath() const { return storagePath() + QStringLiteral("/korvel_server_database_v9.db"); }

    QStringList seededCounts() const
    {
        if (!QFile::exists(databasePath()))
            return kNothing;
        const QList<QStringList> rows = sqliteRows(databasePath(), QStringLiteral(
            "SELECT (SELECT count(*) FROM USER), (SELECT count(*) FROM USER_PICTURE), (SELECT count(*) FROM ROOM), "
            "(SELECT count(*) FROM USER_TO_ROOM_RELATION), (SELECT count(*) FROM TEXT_MESSAGE)"));
        // A database stopped before its tables existed holds nothing either.
        return rows.size() == 1 ? rows[0] : kNothing;
    }

    std::unique_ptr<ServerProcess> server() const
    {
        auto process = std::make_unique<ServerProcess>(m_home->path());
        process->environment().insert(QStringLiteral("KORVEL_ADMIN_PASSWORD"), kStepsPassword);
        return process;
    }

private Q_SLOTS:
    void init()
    {
        m_home = std::make_unique<QTemporaryDir>();
        QVERIFY(m_home->isValid());
    }

    // The application is built and its loop turns before the storage is opened, the certificate
    // made or the accounts hashed; the accounts are stored before anything listens.
    void theLoopTurnsBeforeTheSlowStepsAndListensLast()
    {
        const std::unique_ptr<ServerProcess> child = server();
        child->setProgram(QStringLiteral(NOTIFY_CHILD_PATH));
        child->start(ServerProcess::listenOn(storagePath()));
        QVERIFY(child->waitForFinished());
        QCOMPARE(child->exitCode(), 0);
        const QString& output = child->output();
        const qsizetype loop = output.indexOf(kLoopRuns);
        const qsizetype certificate = output.indexOf(kMakingCertificate);
        const qsizetype accounts = output.indexOf(kAccountsCreated);
        const qsizetype listening = output.indexOf(kStepsListening);
        QVERIFY2(loop >= 0 && certificate >= 0 && accounts >= 0 && listening >= 0, qPrintable(output));
        QVERIFY2(loop < certificate, qPrintable(output));
        QVERIFY2(accounts < listening, qPrintable(output));
        QCOMPARE(output.count(kAccountsCreated), 1);
    }

    // A quit signal while the start-up runs ends the program with 0 and leaves either no default
    // account or all of them (stored ones are committed); the next start completes the seeding,
    // and the administrator logs in. A quit before the storage is open meets nothing of the
    // certificate, so that folder holds one already; in the others its making keeps the listener
    // back while the signal comes.
    void aQuitDuringTheStartUpLeavesAConsistentDatabase_data()
    {
        QTest::addColumn<QString>("signalAfter");
        QTest::addColumn<bool>("isSeeded");
        QTest::addColumn<bool>("isCertificateStored");
        QTest::newRow("before the storage is open") << QStringLiteral("Starting Korvel Server...") << false << true;
        QTest::newRow("while the certificate is made") << kMakingCertificate << false << false;
        QTest::newRow("once the accounts are written") << kAccountsCreated << true << false;
    }

    void aQuitDuringTheStartUpLeavesAConsistentDatabase()
    {
        QFETCH(QString, signalAfter);
        QFETCH(bool, isSeeded);
        QFETCH(bool, isCertificateStored);
        if (isCertificateStored)
            QVERIFY(storeTestSelfSignedCertificate(storagePath()));
        {
            const std::unique_ptr<ServerProcess> first = server();
            first->start(ServerProcess::listenOn(storagePath()));
            QVERIFY2(first->waitForOutput(signalAfter), qPrintable(first->output()));
            QVERIFY(first->signalAndWait(SIGTERM));
            QCOMPARE(first->exitStatus(), QProcess::NormalExit);
            QCOMPARE(first->exitCode(), 0);
            QVERIFY2(first->output().contains(QStringLiteral("Quitting...")), qPrintable(first->output()));
            QVERIFY(!first->output().contains(kStepsListening));
            QVERIFY(!QFile::exists(databasePath() + QStringLiteral(".lock")));
            const QStringList counts = seededCounts();
            QVERIFY2(counts == kSeeded || (!isSeeded && counts == kNothing), qPrintable(counts.join(u' ')));
        }

        const std::unique_ptr<ServerProcess> next = server();
        next->start(ServerProcess::listenOn(storagePath()));
        QVERIFY2(next->waitForOutput(kStepsListening), qPrintable(next->output()));
        const quint16 port = listeningPort(next->output());
        const std::unique_ptr<Client> admin =
            Client::login(port, presentedCertificate(port), QStringLiteral("admin"), kStepsPassword);
        QVERIFY2(admin, qPrintable(next->output()));
        // Read once a client got in: the turn that starts listening commits the accounts as it
        // ends, which a reader right after the log line could still come before.
        QCOMPARE(seededCounts(), kSeeded);
        QVERIFY(next->signalAndWait(SIGTERM));
        QCOMPARE(next->exitCode(), 0);
    }

    // A port that cannot be bound ends the program before a certificate is made or the folder
    // seeded: nothing hands out a password for a server that never ran.
    void aPortInUseEndsTheStartBeforeTheCertificateAndTheAccounts()
    {
        QTcpServer taken;
        QVERIFY(taken.listen(QHostAddress::LocalHost, 0));
        const std::unique_ptr<ServerProcess> refused = server();
        refused->start({QStringLiteral("--listen"), QStringLiteral("127.0.0.1:%1").arg(taken.serverPort()),
                        QStringLiteral("--storage-dir"), storagePath()});
        QVERIFY(refused->waitForFinished());
        QCOMPARE(refused->exitCode(), 255);
        QVERIFY2(refused->output().contains(QStringLiteral("Cannot listen on 127.0.0.1:")), qPrintable(refused->output()));
        QVERIFY(!refused->output().contains(kMakingCertificate));
        QCOMPARE(seededCounts(), kNothing);
        // Nor is a database left behind, with or without a certificate in it.
        QVERIFY(!QFileInfo::exists(databasePath()));
    }

private:
    std::unique_ptr<QTemporaryDir> m_home;
};

KORVEL_TEST_CLASS(tst_StartUpSteps)
#include "tst_startupsteps.moc"
