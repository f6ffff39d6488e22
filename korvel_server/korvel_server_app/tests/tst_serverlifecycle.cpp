/*
 * Starts the built server as a child process on a throwaway storage folder and judges its starts,
 * stops and administrative commands from outside: exit codes, output lines, file modes, the lock
 * file and rows of the SQLite database. The cases share one piece of state, the temporary home
 * folder, which is replaced before each run of a case, so no case sees another's database. Where a
 * case stops a server, it first waits for the listening line, then signals, then reads the exit
 * code and the files that remain. Short runs go through one helper that does this sequence; cases
 * that look at a live server, knock during its start or need a terminal drive the process
 * themselves. One case starts no process and calls the server's exception guard directly.
 */
#include <test_support/TestMain.h>

#include "BuiltServerClient.h"
#include "ServerProcess.h"
#include "TestServerCertificate.h"

#include <korvel_server_app/KorvelServerApp.h>

#include <persistent_data_entities/PasswordHash.h>
#include <persistent_data_entities/UserProperties.h>
#include <persistent_data_entities/UserToRoomRelationProperties.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <memory>
#include <stdexcept>

#include <poll.h>
#include <pty.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
// Marks the end of a successful start. Cases wait for it before they send a signal, and its
// absence shows that a refused start never came to serve.
const QString kLifecycleListening = QStringLiteral("Waiting for incoming connections.");
// Must equal the name the server gives its database file: the cases open this path directly, and
// the lock's path is the same one with ".lock" added.
const QString kLifecycleDatabaseName = QStringLiteral("korvel_server_database_v9.db");

// Permission bits of the path itself: lstat does not follow a symbolic link, so a link cannot pass
// for its target. The mask drops the file type, so a regular file's 0100600 becomes 0600. A
// missing path gives -1, which equals no mode a case expects.
int fileModeOf(const QString& path)
{
    struct stat status{};
    return lstat(QFile::encodeName(path).constData(), &status) == 0 ? int(status.st_mode & 07777) : -1;
}

// Takes the column as SQL's hex() wrote it, since the serialized properties are binary and the
// rows are read as text.
QString nicknameOf(const QString& propertiesHex)
{
    return UserProperties::fromByteArray(QByteArray::fromHex(propertiesHex.toLatin1())).nickname();
}

// Same path as nicknameOf, for the PROPERTIES of a membership row instead of a user row.
bool isPinned(const QString& propertiesHex)
{
    return UserToRoomRelationProperties::fromByteArray(QByteArray::fromHex(propertiesHex.toLatin1())).isPinned();
}

// Gives an empty string unless exactly one row matches, so a missing account fails a check of the
// hash's prefix instead of crashing on rows[0]. The name goes into the SQL text as it stands, so
// it must hold no single quote.
QString storedHashOf(const QString& database, const QString& userName)
{
    const QList<QStringList> rows =
        sqliteRows(database, QStringLiteral("SELECT PASSWORD_HASH FROM USER WHERE USER_NAME = '%1'").arg(userName));
    return rows.size() == 1 ? rows[0][0] : QString();
}

// Everything the seeding writes, in a fixed order, as text.
QList<QStringList> seededContent(const QString& database)
{
    // UNION ALL needs the same number of columns in each part, hence the '' padding up to five.
    // Pictures and message texts enter by length, which keeps the rows short. The order is
    // complete: kind, then id, and for memberships the room id as the third column, because one
    // user is in several rooms (admin is in three).
    return sqliteRows(database, QStringLiteral(
        "SELECT 'user', USER_ID, USER_NAME, IS_ADMIN, CREATED_UTC_MILLIS FROM USER "
        "UNION ALL SELECT 'picture', USER_ID, length(IMAGE_DATA), '', '' FROM USER_PICTURE "
        "UNION ALL SELECT 'room', ROOM_ID, ROOM_TYPE, ROOM_NAME, CREATED_UTC_MILLIS FROM ROOM "
        "UNION ALL SELECT 'member', USER_ID, ROOM_ID, hex(PROPERTIES), '' FROM USER_TO_ROOM_RELATION "
        "UNION ALL SELECT 'message', TEXT_MESSAGE_ID, USER_ID, ROOM_ID, length(TEXT_MESSAGE_TEXT) FROM TEXT_MESSAGE "
        "ORDER BY 1, 2, 3"));
}
}

// Qt Test calls init before each test function and again before each of its data rows, so every
// row starts on an empty home folder. Functions ending in _data supply the rows of the function
// whose name they extend.
class tst_ServerLifecycle : public QObject
{
    Q_OBJECT

private:
    // Lies below two folders that do not exist in a new home, so a start without any preparation
    // has parents to create as well.
    QString storagePath() const { return m_home->filePath(QStringLiteral("a/b/storage")); }
    QString databasePath() const { return storagePath() + QLatin1Char('/') + kLifecycleDatabaseName; }
    // Cases that are not about a first start begin on a folder holding the test certificate, so
    // that no start of theirs makes a key pair.
    bool storeCertificate() const { return storeTestSelfSignedCertificate(storagePath()); }

    // Starts a server on the storage folder, waits until it listens and stops it by SIGTERM.
    std::unique_ptr<ServerProcess> runOnce(const QStringList& extraArguments = {}, const QByteArray& input = {},
                                           const QMap<QString, QString>& environment = {})
    {
        // The process is handed back after its end, so the caller can still read its exit code and
        // output and can open the database without a server holding it.
        auto server = std::make_unique<ServerProcess>(m_home->path());
        // Set before start, because a child receives its environment when it is launched; later
        // changes would not reach it.
        for (auto it = environment.cbegin(); it != environment.cend(); ++it)
            server->environment().insert(it.key(), it.value());
        server->start(ServerProcess::listenOn(storagePath()) + extraArguments, input);
        // The way of a command that is refused: the listening line does not come, so no signal is
        // sent and the caller judges the exit code and the output. The refused commands below
        // expect 1 here.
        if (!server->waitForOutput(kLifecycleListening))
            return server;
        // The result is dropped on purpose of the return value: callers compare the exit code,
        // which shows whether the stop was orderly.
        server->signalAndWait(SIGTERM);
        return server;
    }

private Q_SLOTS:
    // Assigning the new folder destroys the previous one with its database and logs. If the folder
    // cannot be made, the failed check keeps the test function from running on an invalid path.
    void init()
    {
        m_home = std::make_unique<QTemporaryDir>();
        QVERIFY(m_home->isValid());
    }

    // One server stays up while a second server and two administrative commands try the same
    // folder; what remains on disk is checked after it has ended. No certificate is stored
    // beforehand, so this is a first start in full.
    void aFreshStorageFolderIsPrivateAndLockedWhileTheServerRuns()
    {
        ServerProcess server(m_home->path());
        const QString logs = m_home->filePath(QStringLiteral("logs"));
        // The log folder lies outside the storage folder, so that the exact listing of the storage
        // folder further down holds no log files.
        server.start(ServerProcess::listenOn(storagePath()) + QStringList{QStringLiteral("--log-dir"), logs});
        QVERIFY2(server.waitForOutput(kLifecycleListening), qPrintable(server.output()));

        // The missing parents were made too; everything new is the owner's alone.
        QCOMPARE(fileModeOf(m_home->filePath(QStringLiteral("a/b"))), 0700);
        QCOMPARE(fileModeOf(storagePath()), 0700);
        QCOMPARE(fileModeOf(databasePath()), 0600);
        const QString lockPath = databasePath() + QStringLiteral(".lock");
        QCOMPARE(fileModeOf(lockPath), 0600);
        QFile lock(lockPath);
        QVERIFY(lock.open(QIODevice::ReadOnly));
        // The lock's first line is the process id of its holder in decimal; trimming removes the
        // line end before the number is parsed.
        QCOMPARE(lock.readLine().trimmed().toLongLong(), server.processId());
        lock.close();
        // A start that finds a database prints this line, as the case of the killed server shows.
        // Its absence here means that the file was made by this start.
        QVERIFY(!server.output().contains(QStringLiteral("Using existing database")));
        QVERIFY(server.output().contains(QStringLiteral("Starting Korvel Server...")));
        // Compared as exact text, so it has to change together with the server's version.
        QVERIFY(server.output().contains(QStringLiteral("Version: 2.5.2.25081015")));

        // A second server on the same folder is refused and leaves the first one's lock alone.
        const std::unique_ptr<ServerProcess> second(
            ServerProcess::run(m_home->path(), ServerProcess::listenOn(storagePath())));
        // NormalExit beside the code 1 tells an orderly refusal from a crash.
        QCOMPARE(second->exitStatus(), QProcess::NormalExit);
        QCOMPARE(second->exitCode(), 1);
        QVERIFY2(second->output().contains(QStringLiteral("Database is locked by another process.")),
                 qPrintable(second->output()));
        QVERIFY(!second->output().contains(kLifecycleListening));
        // Opened anew so that the read begins at the first line again. The id must still be the
        // first server's: a refused start that wrote its own id, or removed the file, would be
        // caught here.
        QVERIFY(lock.open(QIODevice::ReadOnly));
        QCOMPARE(lock.readLine().trimmed().toLongLong(), server.processId());
        lock.close();

        // An administrative command says in its one line that the server must be stopped first.
        for (const QString& command : {QStringLiteral("--change-password"), QStringLiteral("--create-admin")}) {
            // carol is none of the seeded accounts. Had --change-password got past the lock, it
            // would end with "not found", and the check of the message below would fail.
            const std::unique_ptr<ServerProcess> admin(ServerProcess::run(m_home->path(),
                ServerProcess::listenOn(storagePath()) + QStringList{command, QStringLiteral("--username"),
                QStringLiteral("carol"), QStringLiteral("--password"), QStringLiteral("Secret-42")}));
            QCOMPARE(admin->exitCode(), 1);
            // Exactly one output line may mention the lock, so the plain refusal of a second
            // server and the advice for commands must stand in the same line and not in two.
            const QStringList refusal = admin->output().split(u'\n').filter(QStringLiteral("locked"));
            QCOMPARE(refusal.size(), 1);
            QVERIFY2(refusal.first().contains(QStringLiteral("Database is locked by another process. Stop the running "
                "server first: '--create-admin' and '--change-password' work on a stopped server only.")),
                qPrintable(admin->output()));
        }

        QVERIFY(server.signalAndWait(SIGTERM));
        QCOMPARE(server.exitStatus(), QProcess::NormalExit);
        QCOMPARE(server.exitCode(), 0);
        QVERIFY(server.output().contains(QStringLiteral("Quitting...")));
        // The lock goes with the server; the database stays, closed and checkpointed, beside the
        // push service's server id.
        QCOMPARE(QDir(storagePath()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name),
                 (QStringList{kLifecycleDatabaseName, QStringLiteral("push_server_id")}));

        // With a log folder the same lines also go to a private file there.
        QStringList logFiles;
        // Searched through subfolders, so the check does not depend on where below the log folder
        // the server puts its file.
        QDirIterator it(logs, {QStringLiteral("*.log")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            logFiles << it.next();
        QCOMPARE(logFiles.size(), 1);
        QCOMPARE(fileModeOf(logFiles[0]), 0600);
        QFile logFile(logFiles[0]);
        QVERIFY(logFile.open(QIODevice::ReadOnly));
        // Read after the process has ended, so that the last line, "Quitting...", can be expected
        // in the file too.
        const QByteArray logged = logFile.readAll();
        QVERIFY(logged.contains("Starting Korvel Server..."));
        QVERIFY(logged.contains("Quitting..."));
    }

    // A client that connects while the server starts (the certificate is made, the folder
    // seeded) is refused until the listener is there and then served in full: no connection
    // is taken before the certificate exists, none is lost after.
    void aClientConnectingDuringAStartIsServed_data()
    {
        QTest::addColumn<bool>("isFirstStart");
        QTest::newRow("first start on an empty folder") << true;
        QTest::newRow("later start") << false;
    }

    void aClientConnectingDuringAStartIsServed()
    {
        QFETCH(bool, isFirstStart);
        const QString password = QStringLiteral("Adm1n!pass");
        // The administrator's password must be known for the login below. The threshold of 50
        // comes back in the line "Freezes over 50 millis are logged", which shows that the setting
        // was taken over.
        const QMap<QString, QString> environment{{QStringLiteral("KORVEL_ADMIN_PASSWORD"), password},
                                                 {QStringLiteral("KORVEL_FREEZE_THRESHOLD_MS"), QStringLiteral("50")}};
        // The earlier run needs the same environment, because the default accounts receive their
        // passwords when the empty database is seeded and a later start leaves them as they are.
        if (!isFirstStart) {
            QVERIFY(storeCertificate());
            QCOMPARE(runOnce({}, {}, environment)->exitCode(), 0);
        }
        quint16 port = 0;
        {
            // Port 0 lets the system choose a free port. The number must be known before the
            // server starts, since knocking begins before it has printed anything. The braces
            // close the probe, or the server could not bind the port.
            QTcpServer probe;
            QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
            port = probe.serverPort();
        }
        ServerProcess server(m_home->path());
        for (auto it = environment.cbegin(); it != environment.cend(); ++it)
            server.environment().insert(it.key(), it.value());
        server.start({QStringLiteral("--listen"), QStringLiteral("127.0.0.1:%1").arg(port),
                      QStringLiteral("--storage-dir"), storagePath()});
        // Knocks until the listener answers, as long as the server runs. A knock that connects before
        // the server says it is bound reached something else: the port was free only when probed
        // (another program may have taken it since), or the knock met itself (a loopback connection
        // to a port in the ephemeral range can get that very port as its own).
        const QString bound = QStringLiteral("Successfully bound to 127.0.0.1:%1.").arg(port);
        // The loop ends with an accepted knock or with the end of the process, whose id is then 0,
        // so a failed start does not make it run forever. Each round uses a new socket, which is
        // closed at the round's end; the login below opens a connection of its own.
        bool isConnected = false;
        while (!isConnected && server.processId() != 0) {
            QTcpSocket knock;
            knock.connectToHost(QHostAddress::LocalHost, port);
            // The output is looked at after the connection stands. In the other order, the server
            // could bind between the two steps and a good knock would be thrown away.
            isConnected = knock.waitForConnected(1000) && server.output().contains(bound);
            if (!isConnected)
                QTest::qWait(5);
        }
        QVERIFY2(isConnected, qPrintable(server.output()));
        // The certificate is obtained through the port because on a first start the server makes
        // its own, which the test cannot know beforehand.
        const std::unique_ptr<Client> admin =
            Client::login(port, presentedCertificate(port), QStringLiteral("admin"), password);
        QVERIFY2(admin, qPrintable(server.output()));
        QVERIFY(admin->userId > 0);
        // The ping is answered: the session is served after the start.
        admin->receivedUpToPing();
        QCOMPARE(admin->socket->state(), QAbstractSocket::ConnectedState);
        QVERIFY(server.output().contains(QStringLiteral("Freezes over 50 millis are logged")));
        QVERIFY(server.signalAndWait(SIGTERM));
        QCOMPARE(server.exitCode(), 0);
    }

    void eachQuitSignalEndsTheServerInOrder_data()
    {
        QTest::addColumn<int>("signalNumber");
        QTest::newRow("SIGTERM") << SIGTERM;
        QTest::newRow("SIGINT") << SIGINT;
        QTest::newRow("SIGHUP") << SIGHUP;
    }

    // Each of these signals would by default kill the process, which QProcess reports as a crash.
    // NormalExit with code 0 therefore shows that the server caught the signal and left through
    // its own shutdown.
    void eachQuitSignalEndsTheServerInOrder()
    {
        QFETCH(int, signalNumber);
        QVERIFY(storeCertificate());
        ServerProcess server(m_home->path());
        server.start(ServerProcess::listenOn(storagePath()));
        // A signal sent before this line could arrive while the server is still starting, and the
        // case would then test something other than the end of a running server.
        QVERIFY2(server.waitForOutput(kLifecycleListening), qPrintable(server.output()));
        QVERIFY(server.signalAndWait(signalNumber));
        QCOMPARE(server.exitStatus(), QProcess::NormalExit);
        QCOMPARE(server.exitCode(), 0);
        QVERIFY(server.output().contains(QStringLiteral("Quitting...")));
        QVERIFY(!QFile::exists(databasePath() + QStringLiteral(".lock")));
    }

    // SIGKILL cannot be caught, so none of the server's own clean-up runs and the lock file stays
    // with the id of a dead process.
    void aLockLeftByAKilledServerDoesNotBlockTheNextStart()
    {
        QVERIFY(storeCertificate());
        ServerProcess killed(m_home->path());
        killed.start(ServerProcess::listenOn(storagePath()));
        QVERIFY(killed.waitForOutput(kLifecycleListening));
        QVERIFY(killed.signalAndWait(SIGKILL));
        // The premise of the case: without a lock left behind, the next start would prove nothing.
        QVERIFY(QFile::exists(databasePath() + QStringLiteral(".lock")));

        // The storage folder is the same, so the next start meets both the old lock and the old
        // database and must come up without help.
        const std::unique_ptr<ServerProcess> next = runOnce();
        QCOMPARE(next->exitCode(), 0);
        QVERIFY2(next->output().contains(QStringLiteral("Using existing database: ")), qPrintable(next->output()));
    }

    // Empty of accounts: the folder's certificate does not count.
    void anEmptyDatabaseIsSeededOnceWithTheDefaultAccounts()
    {
        QVERIFY(storeCertificate());
        const std::unique_ptr<ServerProcess> first = runOnce({QStringLiteral("--web-api-session-timeout"),
                                                              QStringLiteral("0")});
        QCOMPARE(first->exitCode(), 0);
        const QString db = databasePath();

        // Ordering by id gives the order of seeding, which lets row i be compared with names[i]
        // and nicknames[i].
        const QList<QStringList> users = sqliteRows(db, QStringLiteral(
            "SELECT USER_ID, USER_NAME, IS_ADMIN, ACCOUNT_STATUS, hex(PROPERTIES) FROM USER ORDER BY USER_ID"));
        // The size is checked before the rows are indexed; with fewer rows the loop below would
        // read past the end.
        QCOMPARE(users.size(), 3);
        const QStringList names = {QStringLiteral("admin"), QStringLiteral("bob"), QStringLiteral("alice")};
        const QStringList nicknames = {QStringLiteral("Admin"), QStringLiteral("Bob (Test User)"),
                                       QStringLiteral("Alice (Test User)")};
        // Ids are learned from the rows and not assumed; memberships and message authors are
        // compared through this map.
        QMap<QString, QString> idOf;
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(users[i][1], names[i]);
            QCOMPARE(users[i][2], i == 0 ? QStringLiteral("1") : QStringLiteral("0"));
            QCOMPARE(users[i][3], QStringLiteral("0"));
            QCOMPARE(nicknameOf(users[i][4]), nicknames[i]);
            idOf[names[i]] = users[i][0];
        }
        QCOMPARE(sqliteRows(db, QStringLiteral("SELECT count(*) FROM USER_PICTURE WHERE length(IMAGE_DATA) > 0")),
                 QList<QStringList>{{QStringLiteral("3")}});

        // By id, the two rooms of type 0 come first and the common room of type 1 last. The member
        // lists below confirm which is which: admin with bob, admin with alice, then all three.
        const QList<QStringList> rooms =
            sqliteRows(db, QStringLiteral("SELECT ROOM_ID, ROOM_TYPE, ROOM_NAME FROM ROOM ORDER BY ROOM_ID"));
        QCOMPARE(rooms.size(), 3);
        QCOMPARE(rooms[0][1], QStringLiteral("0"));
        QCOMPARE(rooms[1][1], QStringLiteral("0"));
        QCOMPARE(rooms[2][1], QStringLiteral("1"));
        QCOMPARE(rooms[2][2], QStringLiteral("Welcome!"));
        const QString adminBob = rooms[0][0];
        const QString adminAlice = rooms[1][0];
        const QString welcome = rooms[2][0];

        // Returns the ids in ascending order. The expected lists are written admin, bob, alice
        // because the users were read in that same order.
        const auto membersOf = [&](const QString& roomId) {
            QStringList members;
            for (const QStringList& row : sqliteRows(db, QStringLiteral("SELECT USER_ID FROM USER_TO_ROOM_RELATION "
                                                                        "WHERE ROOM_ID = %1 ORDER BY USER_ID")
                                                             .arg(roomId)))
                members << row[0];
            return members;
        };
        QCOMPARE(membersOf(adminBob), (QStringList{idOf["admin"], idOf["bob"]}));
        QCOMPARE(membersOf(adminAlice), (QStringList{idOf["admin"], idOf["alice"]}));
        QCOMPARE(membersOf(welcome), (QStringList{idOf["admin"], idOf["bob"], idOf["alice"]}));
        const QList<QStringList> welcomeMemberships = sqliteRows(
            db, QStringLiteral("SELECT hex(PROPERTIES) FROM USER_TO_ROOM_RELATION WHERE ROOM_ID = %1").arg(welcome));
        QCOMPARE(welcomeMemberships.size(), 3);
        // The room is pinned for each of its members, not just for the administrator.
        for (const QStringList& row : welcomeMemberships)
            QVERIFY(isPinned(row[0]));

        const QList<QStringList> messages = sqliteRows(db, QStringLiteral(
            "SELECT USER_ID, ROOM_ID, PARENT_TEXT_MESSAGE_ID, TEXT_MESSAGE_TYPE, TEXT_MARKUP_TYPE, TEXT_MESSAGE_TEXT "
            "FROM TEXT_MESSAGE ORDER BY TEXT_MESSAGE_ID"));
        QCOMPARE(messages.size(), 3);
        const QList<QStringList> authorsAndRooms = {{idOf["bob"], adminBob}, {idOf["alice"], adminAlice},
                                                    {idOf["bob"], welcome}};
        // Columns 0 and 1 are author and room, 2 to 4 are parent, message type and markup type,
        // and the text is last. Everything from column 5 on is joined with '|' again, so a text
        // that was split at that character is still compared whole.
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(messages[i].mid(0, 2), authorsAndRooms[i]);
            QCOMPARE(messages[i].mid(2, 3), (QStringList{"0", "0", "2"}));
            const QString html = messages[i].mid(5).join(u'|');
            // The seeded texts must hold no links, neither as an attribute nor as a bare address.
            QVERIFY2(!html.contains(QStringLiteral("href")) && !html.contains(QStringLiteral("://")),
                     qPrintable(html));
        }
        QVERIFY(messages[0].mid(5).join(u'|').contains(QStringLiteral("<em>bob</em>")));
        QVERIFY(messages[1].mid(5).join(u'|').contains(QStringLiteral("<em>alice</em>")));
        QVERIFY(messages[2].mid(5).join(u'|').contains(QStringLiteral("Here's what you can do next:")));

        // Without password settings nobody knows the passwords: not empty, not the user names.
        for (const QString& name : names) {
            const QString stored = storedHashOf(db, name);
            // The prefix names the algorithm and its cost: 8 KiB of memory, one pass and one lane.
            // That is far below the cost of a real server, which keeps these runs short.
            QVERIFY(stored.startsWith(QStringLiteral("$argon2id$v=19$m=8,t=1,p=1$")));
            QVERIFY(!PasswordHash::verify(name, stored));
            QVERIFY(!PasswordHash::verify(QString(), stored));
        }

        // A second start adds nothing.
        const QList<QStringList> before = seededContent(db);
        const std::unique_ptr<ServerProcess> second = runOnce();
        QCOMPARE(second->exitCode(), 0);
        QVERIFY(second->output().contains(QStringLiteral("Using existing database: ")));
        QCOMPARE(seededContent(db), before);
    }

    void thePasswordSettingsGiveTheDefaultAccountsTheirPasswords()
    {
        QVERIFY(storeCertificate());
        // The value for bob contains a blank, which the password rules refuse; the other two pass.
        // One run thus covers both outcomes, and the refusal must not stop the start.
        const std::unique_ptr<ServerProcess> server = runOnce({}, {},
            {{QStringLiteral("KORVEL_ADMIN_PASSWORD"), QStringLiteral("Adm1n!pass")},
             {QStringLiteral("KORVEL_BOB_PASSWORD"), QStringLiteral("with blank")},
             {QStringLiteral("KORVEL_ALICE_PASSWORD"), QStringLiteral("Al1ce-pw")}});
        QCOMPARE(server->exitCode(), 0);
        const QString db = databasePath();
        // Checked through verify because the stored hash is salted: hashing the password again
        // would give a different text.
        QVERIFY(PasswordHash::verify(QStringLiteral("Adm1n!pass"), storedHashOf(db, QStringLiteral("admin"))));
        QVERIFY(PasswordHash::verify(QStringLiteral("Al1ce-pw"), storedHashOf(db, QStringLiteral("alice"))));
        // A value the rules refuse is named by its variable, never shown, and replaced.
        QVERIFY(!PasswordHash::verify(QStringLiteral("with blank"), storedHashOf(db, QStringLiteral("bob"))));
        QVERIFY2(server->output().contains(QStringLiteral("The password in KORVEL_BOB_PASSWORD is refused")),
                 qPrintable(server->output()));
        for (const char* secret : {"Adm1n!pass", "with blank", "Al1ce-pw"})
            QVERIFY(!server->output().contains(QString::fromLatin1(secret)));
    }

    // The test data filler takes the place of the default accounts.
    void aTestDataConfigurationLeavesTheDefaultAccountsOut()
    {
        const QString config = m_home->filePath(QStringLiteral("filler.json"));
        QFile file(config);
        // An empty JSON object is enough to choose the filler. The file is closed before the
        // server starts, so that its two bytes are written out by then.
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write("{}") == 2);
        file.close();
        QVERIFY(storeCertificate());
        const std::unique_ptr<ServerProcess> server = runOnce({QStringLiteral("--test-data-filler-config"), config});
        QCOMPARE(server->exitCode(), 0);
        // Shows that the filler ran; without it, the missing bob and alice could also come from a
        // start that seeded nothing.
        QVERIFY2(server->output().contains(QStringLiteral("### Creating users...")), qPrintable(server->output()));
        QCOMPARE(sqliteRows(databasePath(), QStringLiteral("SELECT count(*) FROM USER WHERE USER_NAME IN ('bob', 'alice')")),
                 QList<QStringList>{{QStringLiteral("0")}});
    }

    // No control server is started for this case, and the server must still reach its listener and
    // quit with 0. The administrator alone gets 0 for both times; bob and alice carry real ones.
    void cloudModeSeedsTheAdministratorAtTimeZero()
    {
        QVERIFY(storeCertificate());
        const std::unique_ptr<ServerProcess> server = runOnce({QStringLiteral("--cloud"),
            QStringLiteral("--control-server"), QStringLiteral("127.0.0.1:9")});
        QCOMPARE(server->exitCode(), 0);
        const QList<QStringList> times = sqliteRows(databasePath(), QStringLiteral(
            "SELECT USER_NAME, CREATED_UTC_MILLIS, LAST_MODIFIED_UTC_MILLIS FROM USER ORDER BY USER_ID"));
        QCOMPARE(times.size(), 3);
        QCOMPARE(times[0], (QStringList{"admin", "0", "0"}));
        QVERIFY(times[1][1].toLongLong() > 0);
        QVERIFY(times[2][1].toLongLong() > 0);
    }

    void createAdminOnAFolderWithoutUsersMakesOnlyThatAdministrator_data()
    {
        QTest::addColumn<QStringList>("passwordArguments");
        QTest::addColumn<QByteArray>("standardInput");
        QTest::newRow("--password") << QStringList{QStringLiteral("--password"), QStringLiteral("S3cret!pw")}
                                    << QByteArray();
        // Both characters of the line end must be cut off. If the '\r' stayed in the password, the
        // comparison with the stored hash would fail.
        QTest::newRow("standard input") << QStringList() << QByteArray("S3cret!pw\r\n");
    }

    void createAdminOnAFolderWithoutUsersMakesOnlyThatAdministrator()
    {
        QFETCH(QStringList, passwordArguments);
        QFETCH(QByteArray, standardInput);
        QVERIFY(storeCertificate());
        // After a successful command the same process goes on as a server, so runOnce waits for
        // the listener and ends it by SIGTERM like a plain start.
        const std::unique_ptr<ServerProcess> server = runOnce(
            QStringList{QStringLiteral("--create-admin"), QStringLiteral("--username"), QStringLiteral("root")}
                + passwordArguments,
            standardInput);
        QCOMPARE(server->exitCode(), 0);
        QVERIFY2(server->output().contains(QStringLiteral("\"Admin account created. Username: root\"")),
                 qPrintable(server->output()));
        QVERIFY(!server->output().contains(QStringLiteral("S3cret!pw")));

        const QString db = databasePath();
        // The comparison of the two times is computed by SQLite and gives 1 when they are equal.
        // The expected row root, 1, 0, 1 therefore reads: the name, an administrator, status 0,
        // created and modified at the same moment.
        const QList<QStringList> users = sqliteRows(db, QStringLiteral(
            "SELECT USER_NAME, IS_ADMIN, ACCOUNT_STATUS, CREATED_UTC_MILLIS = LAST_MODIFIED_UTC_MILLIS, "
            "hex(PROPERTIES) FROM USER"));
        QCOMPARE(users.size(), 1);
        QCOMPARE(users[0].mid(0, 4), (QStringList{"root", "1", "0", "1"}));
        QCOMPARE(nicknameOf(users[0][4]), QStringLiteral("Administrator root"));
        QVERIFY(PasswordHash::verify(QStringLiteral("S3cret!pw"), storedHashOf(db, QStringLiteral("root"))));
        // The counts cannot be negative, so a sum of 0 means that there is no room, no message and
        // no picture: the default content is left out as a whole.
        QCOMPARE(sqliteRows(db, QStringLiteral("SELECT (SELECT count(*) FROM ROOM) + (SELECT count(*) FROM "
                                               "TEXT_MESSAGE) + (SELECT count(*) FROM USER_PICTURE)")),
                 QList<QStringList>{{QStringLiteral("0")}});
    }

    // On a terminal the password is asked for and not echoed.
    void onATerminalThePasswordIsAskedForWithoutEcho()
    {
        QVERIFY(storeCertificate());
        // Never started; it lends its environment, so that the child forked by hand runs under the
        // same settings as the servers of the other cases.
        ServerProcess settings(m_home->path());
        QList<QByteArray> environment;
        for (const QString& entry : settings.environment().toStringList())
            environment << entry.toLocal8Bit();
        // Holds bare pointers into the byte arrays of the list above, so that list must neither
        // change nor go away before execve. The array ends with a null pointer, as execve
        // requires.
        std::vector<char*> envp;
        for (QByteArray& entry : environment)
            envp.push_back(entry.data());
        envp.push_back(nullptr);
        QList<QByteArray> arguments = {QByteArrayLiteral(KORVEL_SERVER_APP_PATH)};
        for (const QString& argument : ServerProcess::listenOn(storagePath())
                 + QStringList{QStringLiteral("--create-admin"), QStringLiteral("--username"), QStringLiteral("root")})
            arguments << argument.toLocal8Bit();
        // Built before the fork like envp: between fork and exec the child of a process with
        // several threads should not allocate memory.
        std::vector<char*> argv;
        for (QByteArray& argument : arguments)
            argv.push_back(argument.data());
        argv.push_back(nullptr);

        int terminal = -1;
        // QProcess would give the server pipes. forkpty makes a pseudo-terminal the child's
        // standard input, output and error, so the server sees a terminal and asks; the test reads
        // and types at the other end.
        const pid_t pid = ::forkpty(&terminal, nullptr, nullptr, nullptr);
        QVERIFY(pid >= 0);
        // The child leaves this branch only by becoming the server or by _exit, which skips the
        // test program's own exit handlers. A failed execve gives 127 and is caught by the check
        // of the exit status.
        if (pid == 0) {
            ::execve(argv[0], argv.data(), envp.data());
            ::_exit(127);
        }
        QByteArray seen;
        // Collects output until the text has appeared. What was read earlier counts too, since
        // seen is not cleared. It gives up after two minutes of silence, counted anew for each
        // piece, or when read fails, which on Linux also happens once the child has closed the
        // terminal.
        const auto readUntil = [&](const QByteArray& text) {
            while (!seen.contains(text)) {
                pollfd wait{terminal, POLLIN, 0};
                char buffer[4096];
                if (::poll(&wait, 1, 120000) <= 0)
                    return false;
                const ssize_t n = ::read(terminal, buffer, sizeof buffer);
                if (n <= 0)
                    return false;
                seen.append(buffer, n);
            }
            return true;
        };
        // The password is typed only after the prompt. Typed earlier, while the terminal still
        // echoes, it would land in seen and fail the last check.
        QVERIFY2(readUntil("Password: "), seen.constData());
        // Ten bytes: nine characters and the newline that completes the line for the reader.
        QCOMPARE(::write(terminal, "Tty-pass1\n", 10), ssize_t(10));
        QVERIFY2(readUntil(kLifecycleListening.toUtf8()), seen.constData());
        ::kill(pid, SIGTERM);
        // Waits for a text the server does not print, so it reads until the terminal ends and its
        // false result is expected. This keeps the stopping server from blocking on a full
        // terminal buffer and gathers the remaining output for the echo check.
        readUntil("\x01never");
        ::close(terminal);
        // Collects the child's exit status, as QProcess does elsewhere. Only after this has the
        // server surely let go of the database that is read below.
        int status = 0;
        QCOMPARE(::waitpid(pid, &status, 0), pid);
        QVERIFY(WIFEXITED(status));
        QCOMPARE(WEXITSTATUS(status), 0);
        // Looks through everything printed from the first byte to the end, so an echo or a later
        // log line with the password would both be found.
        QVERIFY(!seen.contains("Tty-pass1"));
        QVERIFY(PasswordHash::verify(QStringLiteral("Tty-pass1"), storedHashOf(databasePath(), QStringLiteral("root"))));
    }

    void refusedAdministrativeCommandsChangeNothingAndEndTheProgram_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("warning");
        QTest::newRow("name taken") << QStringList{"--create-admin", "--username", "bob", "--password", "Other1!"}
                                    << QStringLiteral("\"Failed to create user with admin rights. The \"bob\" username is already "
                                                      "taken\"");
        // Name and password are both invalid here, and the expected warning is the one about the
        // name, which fixes the order of the two checks.
        QTest::newRow("name before password") << QStringList{"--create-admin", "--username", "b o", "--password", "a b"}
                                              << QStringLiteral("\"Failed to create user with admin rights. Use ASCII "
                                                                "printable characters only\"");
        QTest::newRow("create, bad password") << QStringList{"--create-admin", "--username", "carol", "--password", "a b"}
                                              << QStringLiteral("\"Failed to create user with admin rights. Use Latin "
                                                                "letters, numbers and special characters\"");
        QTest::newRow("change, bad password") << QStringList{"--change-password", "--username", "bob", "--password", "a b"}
                                              << QStringLiteral("\"Failed to update user password. Use Latin letters, "
                                                                "numbers and special characters\"");
        QTest::newRow("change, nobody") << QStringList{"--change-password", "--username", "nobody", "--password", "Good1!"}
                                        << QStringLiteral("\"User with username: nobody not found.\"");
    }

    // A first plain run seeds the accounts, so that bob exists to collide with. The refused
    // command then runs on the same folder and is followed by a second look at the same columns.
    void refusedAdministrativeCommandsChangeNothingAndEndTheProgram()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, warning);
        QVERIFY(storeCertificate());
        QCOMPARE(runOnce()->exitCode(), 0);
        // The hash and the modification time are part of the snapshot because a password change
        // that was carried out despite the refusal would show there. Both queries must select the
        // same columns in the same order.
        const QList<QStringList> before = sqliteRows(databasePath(), QStringLiteral(
            "SELECT USER_ID, USER_NAME, PASSWORD_HASH, LAST_MODIFIED_UTC_MILLIS FROM USER ORDER BY USER_ID"));

        const std::unique_ptr<ServerProcess> server = runOnce(arguments);
        QCOMPARE(server->exitCode(), 1);
        QVERIFY2(server->output().contains(warning), qPrintable(server->output()));
        // A refused command must end the program and not fall through to serving.
        QVERIFY(!server->output().contains(kLifecycleListening));
        QCOMPARE(sqliteRows(databasePath(), QStringLiteral("SELECT USER_ID, USER_NAME, PASSWORD_HASH, "
                                                           "LAST_MODIFIED_UTC_MILLIS FROM USER ORDER BY USER_ID")),
                 before);
    }

    void changePasswordKeepsEverythingElseOfTheUser()
    {
        QVERIFY(storeCertificate());
        QCOMPARE(runOnce()->exitCode(), 0);
        // The modification time stands last on purpose: the five columns before it must stay
        // equal, while this one may move.
        const QString select = QStringLiteral("SELECT USER_ID, IS_ADMIN, ACCOUNT_STATUS, hex(PROPERTIES), "
                                              "CREATED_UTC_MILLIS, LAST_MODIFIED_UTC_MILLIS FROM USER "
                                              "WHERE USER_NAME = 'alice'");
        const QList<QStringList> before = sqliteRows(databasePath(), select);
        QCOMPARE(before.size(), 1);

        // Without --password the new password is read from standard input, here ended by a bare
        // newline.
        const std::unique_ptr<ServerProcess> server = runOnce(
            {QStringLiteral("--change-password"), QStringLiteral("--username"), QStringLiteral("alice")},
            QByteArray("N3w-pass\n"));
        QCOMPARE(server->exitCode(), 0);
        QVERIFY(server->output().contains(QStringLiteral("\"Successfully updated password of user: alice\"")));
        QVERIFY(!server->output().contains(QStringLiteral("N3w-pass")));
        QVERIFY(PasswordHash::verify(QStringLiteral("N3w-pass"), storedHashOf(databasePath(), QStringLiteral("alice"))));
        const QList<QStringList> after = sqliteRows(databasePath(), select);
        QCOMPARE(after[0].mid(0, 5), before[0].mid(0, 5));
        // Allows an equal time as well, so the case does not depend on the clock's resolution.
        QVERIFY(after[0][5].toLongLong() >= before[0][5].toLongLong());
    }

    void storageFailuresAtStartUpExitWithOne_data()
    {
        QTest::addColumn<QString>("setUp");
        QTest::addColumn<QString>("message");
        // Only the beginning of the message is given, because the place of the failure and its
        // text follow.
        QTest::newRow("database file is no database") << QStringLiteral("garbage database")
                                                      << QStringLiteral("\"StorageException at ");
        QTest::newRow("storage folder is a file") << QStringLiteral("file as storage folder")
                                                  << QStringLiteral("Cannot create directory:");
        QTest::newRow("its parent is a file") << QStringLiteral("file as parent")
                                              << QStringLiteral("Cannot create storage folder:");
    }

    // No certificate is stored first, since the storage path or its parent must stay free to be
    // taken by a plain file.
    void storageFailuresAtStartUpExitWithOne()
    {
        QFETCH(QString, setUp);
        QFETCH(QString, message);
        // Creates the missing parents and writes 8192 bytes of 'x'. That content does not begin
        // with SQLite's file header, so as a database it is refused; in the other two rows the
        // content is irrelevant and the file merely occupies a folder's name.
        const auto writeFile = [](const QString& path) {
            QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(QByteArray(8192, 'x'));
        };
        // The last branch puts a file at a/b, so the storage folder below it cannot be created.
        if (setUp == QLatin1String("garbage database"))
            writeFile(databasePath());
        else if (setUp == QLatin1String("file as storage folder"))
            writeFile(storagePath());
        else
            writeFile(m_home->filePath(QStringLiteral("a/b")));

        const std::unique_ptr<ServerProcess> server(
            ServerProcess::run(m_home->path(), ServerProcess::listenOn(storagePath())));
        QCOMPARE(server->exitStatus(), QProcess::NormalExit);
        QCOMPARE(server->exitCode(), 1);
        QVERIFY2(server->output().contains(message), qPrintable(server->output()));
        QVERIFY(!server->output().contains(kLifecycleListening));
        // Matters for the garbage database, where the folder exists and a lock could have been
        // left by the failed start.
        QVERIFY(!QFile::exists(databasePath() + QStringLiteral(".lock")));
    }

    // A StorageException is absorbed by the dispatch; anything else leaves the loop and ends the
    // program with 1. Either way the writes of the failing event are undone.
    void anExceptionInAHandlerUndoesOnlyThatEvent_data()
    {
        QTest::addColumn<QString>("thrown");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("line");
        // Exit code 0 means that the event loop survived the exception and ended in the usual way
        // later.
        QTest::newRow("StorageException: logged, the loop goes on")
            << QStringLiteral("storage") << 0
            << QStringLiteral("\"StorageException at notify_child::main:40 - simulated failure\"");
        QTest::newRow("other exception: leaves the loop")
            << QStringLiteral("other") << 1 << QStringLiteral("std::exception:  not a storage failure");
    }

    void anExceptionInAHandlerUndoesOnlyThatEvent()
    {
        QFETCH(QString, thrown);
        QFETCH(int, exitCode);
        QFETCH(QString, line);
        QVERIFY(storeCertificate());
        ServerProcess server(m_home->path());
        // Runs a helper program in place of the server, with the server's usual arguments. The
        // variable below tells it which kind of exception to throw.
        server.setProgram(QStringLiteral(NOTIFY_CHILD_PATH));
        server.environment().insert(QStringLiteral("NOTIFY_CHILD_THROWS"), thrown);
        server.start(ServerProcess::listenOn(storagePath()));
        // No signal is sent: the helper ends by itself in both rows.
        QVERIFY(server.waitForFinished());
        QCOMPARE(server.exitStatus(), QProcess::NormalExit);
        QCOMPARE(server.exitCode(), exitCode);
        // Exactly once, so an exception reported at two levels would fail as well.
        QCOMPARE(server.output().count(line), 1);
        // The list is exact: the seeded accounts and one row, "kept", which must survive the
        // exception. A user written by the failing event would appear as a further row.
        QCOMPARE(sqliteRows(databasePath(), QStringLiteral("SELECT USER_NAME FROM USER ORDER BY USER_ID")),
                 (QList<QStringList>{{"admin"}, {"bob"}, {"alice"}, {"kept"}}));
        QVERIFY(!QFile::exists(databasePath() + QStringLiteral(".lock")));
    }

    // The first run makes the folder and the database, chmod then opens both to other users, and
    // the next start must narrow them again: 0755 to 0700 and 0644 to 0600.
    void openModesLeftOnTheStorageAreClosedAtStart()
    {
        QVERIFY(storeCertificate());
        QCOMPARE(runOnce()->exitCode(), 0);
        QCOMPARE(::chmod(QFile::encodeName(storagePath()).constData(), 0755), 0);
        QCOMPARE(::chmod(QFile::encodeName(databasePath()).constData(), 0644), 0);

        const std::unique_ptr<ServerProcess> server = runOnce();
        QCOMPARE(server->exitCode(), 0);
        QCOMPARE(fileModeOf(storagePath()), 0700);
        QCOMPARE(fileModeOf(databasePath()), 0600);
        // The old mode is named in the output, so an administrator learns that the file was
        // readable by others until this start.
        QVERIFY2(server->output().contains(QStringLiteral("Mode 0644 of \"%1\" let other users in").arg(databasePath())),
                 qPrintable(server->output()));
    }

    // In this process: what main does with the event loop's end.
    void anExceptionLeavingTheEventLoopGivesExitCodeOne()
    {
        // A value returned by the loop passes through unchanged. 7 is tried beside 0 so that a
        // fixed 0 for every normal return would be noticed.
        QCOMPARE(KorvelServerApp::runMonitored([] { return 0; }), 0);
        QCOMPARE(KorvelServerApp::runMonitored([] { return 7; }), 7);
        // Has to come before the call that logs. The message is compared exactly, both blanks
        // included, and the test also fails if it never arrives.
        QTest::ignoreMessage(QtCriticalMsg, "std::exception:  boom");
        // The return type is written out because a lambda whose body only throws would otherwise
        // return void and yield no exit code.
        QCOMPARE(KorvelServerApp::runMonitored([]() -> int { throw std::runtime_error("boom"); }), 1);
        QTest::ignoreMessage(QtCriticalMsg, "Unexpected exception");
        // An int is no std::exception and carries no text, so it takes the general branch with its
        // fixed message; the exit code is 1 all the same.
        QCOMPARE(KorvelServerApp::runMonitored([]() -> int { throw 42; }), 1);
    }

private:
    // Owns the folder on disk: it is removed when init puts in the next one, or with the test
    // object at the end.
    std::unique_ptr<QTemporaryDir> m_home;
};

KORVEL_TEST_CLASS(tst_ServerLifecycle)
#include "tst_serverlifecycle.moc"
