// scripts/korvel-backup on the built server. While a client posts 50 messages a second into a
// database of over 200 MB (made by the test data filler), the script's first try ends with 0,
// the copy passes PRAGMA integrity_check and holds every message acknowledged before the backup
// began, and no post is refused or waits a second. A server started on a copy of the backup logs
// in and serves a message posted before it. Small folders, running and stopped, without
// attachments; and the refusals, which leave nothing behind and signal no stranger. A copy that
// cannot begin (an immutable storage folder) or cannot reach DEST (read-only, full) ends at once
// with the reason and leaves no copy in the storage folder; every file and folder of a backup is
// synced (seen through strace).

#include <test_support/TestMain.h>

#include "BuiltServerClient.h"
#include "ServerProcess.h"
#include "TestServerCertificate.h"

#include <client_server_protocol/src/SyncMessages.h>
#include <client_server_protocol/src/TextMessageMessages.h>

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QRegularExpression>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <memory>

using namespace client_server_protocol;

namespace
{
const QString kPassword = QStringLiteral("Backup-test-pass-1");
const QString kDatabase = QStringLiteral("korvel_server_database_v9.db");
const QString kBackupListening = QStringLiteral("Waiting for incoming connections.");
constexpr qint64 kMinDatabaseBytes = 200LL * 1024 * 1024;
constexpr int kPostIntervalMs = 20; // 50 a second
constexpr qint64 kLongestPostMs = 1000;

bool writeFile(const QString& path, const QByteArray& content)
{
    QFile file(path);
    return QDir().mkpath(QFileInfo(path).absolutePath()) && file.open(QIODevice::WriteOnly) &&
           file.write(content) == content.size();
}

int modeOf(const QString& path)
{
    struct stat status{};
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? int(status.st_mode & 07777) : -1;
}

// Every folder and file under `root` with a mode other than 0700 (folders) or 0600 (files).
QStringList wrongModes(const QString& root)
{
    QStringList wrong;
    if (modeOf(root) != 0700)
        wrong << root;
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const int expected = QFileInfo(path).isDir() ? 0700 : 0600;
        if (modeOf(path) != expected)
            wrong << QStringLiteral("%1 %2").arg(path).arg(modeOf(path), 0, 8);
    }
    return wrong;
}

struct Post
{
    QString text;
    qint64 sentMs = 0;
    qint64 waitedMs = 0;
    qint64 id = 0;
    bool isAcknowledged = false;
};

// The script on this source tree, with its output merged.
struct BackupRun
{
    QProcess process;

    void start(const QStringList& arguments, QProcess::ProcessChannelMode channels = QProcess::MergedChannels)
    {
        process.setProcessChannelMode(channels);
        process.start(QStringLiteral("bash"), QStringList{QStringLiteral(KORVEL_BACKUP_SCRIPT)} + arguments);
    }
    bool waitForFinished()
    {
        return process.state() == QProcess::NotRunning || process.waitForFinished(300000);
    }
    QString output() { return QString::fromUtf8(process.readAll()); }
};

bool run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start(program, arguments);
    return process.waitForFinished(30000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// Undoes a test's mount or immutable flag whatever the test's end, so that its folder can go.
struct Undo
{
    QList<std::pair<QString, QStringList>> steps;
    ~Undo() { now(); }
    void now()
    {
        for (auto it = steps.crbegin(); it != steps.crend(); ++it)
            run(it->first, it->second);
        steps.clear();
    }
};

// Every file and folder under `root` whose name holds the database's (the copy and its leftovers),
// but the database itself and its own companions.
QStringList copiesUnder(const QString& root)
{
    QStringList copies;
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString relative = QDir(root).relativeFilePath(path);
        if (relative.startsWith(QLatin1String("online-backup")) ||
            (relative.contains(kDatabase) && relative.contains(u'/')))
            copies << relative;
    }
    return copies;
}
}

class tst_BackupScript : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    QString path(const QString& name) const { return m_dir.filePath(name); }

    // The storage folder and the backup's of the current data row.
    std::pair<QString, QString> rowFolders(const QString& prefix) const
    {
        const QString tag = QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'-');
        return {path(prefix + tag), path(QStringLiteral("backups/") + prefix + tag)};
    }

    // A server on `storage` that listens; null (with its output logged) when it does not.
    std::unique_ptr<ServerProcess> startServer(const QString& storage, const QStringList& extra = {},
                                               const QString& readyText = kBackupListening)
    {
        auto server = std::make_unique<ServerProcess>(m_dir.path());
        server->environment().insert(QStringLiteral("KORVEL_ADMIN_PASSWORD"), kPassword);
        server->start(ServerProcess::listenOn(storage) + extra);
        if (!server->waitForOutput(readyText) || !server->waitForOutput(kBackupListening)) {
            qWarning().noquote() << server->output();
            return nullptr;
        }
        return server;
    }

    // Posts into the room on the clock, one message each 20 ms whatever the answers, until `done`
    // holds, then waits for the answers still due. Each post's time, wait and answer go to `posts`.
    static void postUntil(Client& client, qint64 roomId, const QString& label, QList<Post>* posts,
                          QElapsedTimer& clock, const std::function<bool()>& done)
    {
        QHash<int, qsizetype> pending;
        qint64 due = clock.elapsed();
        bool isDone = false;
        while (!(isDone && pending.isEmpty())) {
            isDone = isDone || done();
            if (!isDone && clock.elapsed() >= due) {
                const int requestId = client.nextRequestId++;
                Post post;
                post.text = QStringLiteral("%1 %2").arg(label).arg(posts->size() + 1);
                post.sentMs = clock.elapsed();
                pending.insert(requestId, posts->size());
                posts->append(post);
                client.send(CreateTextMessageRequest(requestId, roomId, 0, TextMessageType::Regular,
                                                     TextMarkupType::TextPlain, post.text, QByteArray()));
                due += kPostIntervalMs;
            }
            if (client.inbox.isEmpty() && client.socket->bytesAvailable() == 0) {
                if (client.socket->state() != QAbstractSocket::ConnectedState)
                    return;
                QTest::qWait(1);
                continue;
            }
            const std::shared_ptr<NetworkMessage> message = client.next();
            if (!message)
                return;
            if (message->type() != NetworkMessageType::CreateTextMessageResponse)
                continue;
            const auto& answer = static_cast<const CreateTextMessageResponse&>(*message);
            const auto it = pending.constFind(answer.requestId());
            if (it == pending.cend())
                continue;
            Post& post = (*posts)[*it];
            post.waitedMs = clock.elapsed() - post.sentMs;
            post.isAcknowledged = answer.error() == ResponseError();
            post.id = answer.createdTextMessageId();
            pending.erase(it);
        }
    }

    // A filler run's configuration: two users and the administrator in one public room, 2200 messages of 100 000
    // characters each (large texts fill the file fastest), one attachment.
    QString fillerConfig()
    {
        const QString fixture = path(QStringLiteral("fixture"));
        QByteArray lines;
        for (int line = 0; line < 50; ++line) {
            QByteArray text(100000, 'x');
            for (char& c : text)
                c = char('a' + QRandomGenerator::global()->bounded(26));
            lines += text + '\n';
        }
        const bool isWritten = writeFile(fixture + QStringLiteral("/portraits/Ann_Lee.jpg"), "portrait") &&
                               writeFile(fixture + QStringLiteral("/portraits/Bob_Ray.jpg"), "portrait") &&
                               writeFile(fixture + QStringLiteral("/names/rooms.txt"), "Main\n") &&
                               writeFile(fixture + QStringLiteral("/texts/long.txt"), lines) &&
                               writeFile(fixture + QStringLiteral("/files/report.bin"), QByteArray(5000, 'r'));
        const QString config = fixture + QStringLiteral("/config.json");
        const QByteArray json = QStringLiteral(R"({
            "characters_dirs": ["portraits"], "public_room_names_dirs": ["names"], "texts_dirs": ["texts"],
            "attachments_dirs": ["files"], "total_number_of_users": 2, "number_of_private_rooms_per_user": 0,
            "total_number_of_public_rooms": 1, "min_users_in_public_room": 3, "max_users_in_public_room": 3,
            "total_number_of_text_messages": 2200, "total_number_of_attachments": 1, "users_password": "%1"})")
                                    .arg(kPassword)
                                    .toUtf8();
        return isWritten && writeFile(config, json) ? config : QString();
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    void backupWhilePosting()
    {
        // What earlier tests left unwritten (gigabytes of uploads on a suite's run) is written
        // first: the disk the backup shares with the posts holds its own writes and the filler's,
        // not theirs, which an fsync of the copy made the posts wait for by seconds.
        ::sync();
        const QString storage = path(QStringLiteral("busy"));
        const QString backup = path(QStringLiteral("backups/busy"));
        const QString config = fillerConfig();
        QVERIFY(!config.isEmpty());
        QVERIFY(storeTestSelfSignedCertificate(storage));
        QElapsedTimer filling;
        filling.start();
        std::unique_ptr<ServerProcess> server =
            startServer(storage, {QStringLiteral("--test-data-filler-config"), config}, QStringLiteral("*** DONE ***"));
        QVERIFY(server);
        const qint64 databaseBytes = QFileInfo(storage + QStringLiteral("/") + kDatabase).size();
        qInfo().noquote() << QStringLiteral("The filler made %1 bytes in %2 ms.").arg(databaseBytes).arg(filling.elapsed());
        QVERIFY2(databaseBytes >= kMinDatabaseBytes, qPrintable(QString::number(databaseBytes)));
        QVERIFY(QFileInfo(storage + QStringLiteral("/attachments")).isDir());

        const quint16 port = listeningPort(server->output());
        const std::unique_ptr<Client> ann =
            Client::login(port, presentedCertificate(port), QStringLiteral("ann"), kPassword);
        QVERIFY(ann);
        const QList<QStringList> rooms = sqliteRows(
            storage + QStringLiteral("/") + kDatabase,
            QStringLiteral("SELECT m.ROOM_ID FROM USER_TO_ROOM_RELATION m JOIN USER u ON u.USER_ID = m.USER_ID "
                           "WHERE u.USER_NAME = 'ann'"));
        QCOMPARE(rooms.size(), 1);
        const qint64 roomId = rooms[0][0].toLongLong();

        // A second of posts, then the backup while the client goes on at the same pace.
        QElapsedTimer clock;
        clock.start();
        QList<Post> before;
        postUntil(*ann, roomId, QStringLiteral("before"), &before, clock, [&] { return clock.elapsed() >= 1000; });
        QVERIFY(!before.isEmpty());
        for (const Post& post : before)
            QVERIFY2(post.isAcknowledged, qPrintable(post.text));
        BackupRun run;
        const qint64 backupStartedMs = clock.elapsed();
        run.start({QStringLiteral("--storage-dir"), storage, backup});
        QList<Post> during;
        postUntil(*ann, roomId, QStringLiteral("during"), &during, clock,
                  [&] { return run.process.state() == QProcess::NotRunning; });
        const qint64 backupMs = clock.elapsed() - backupStartedMs;
        QVERIFY(run.waitForFinished());
        const QString output = run.output();
        QVERIFY2(run.process.exitStatus() == QProcess::NormalExit && run.process.exitCode() == 0, qPrintable(output));
        QVERIFY2(output.contains(QLatin1String("integrity ok")), qPrintable(output));
        QVERIFY2(output.contains(QLatin1String("copied by the running server")), qPrintable(output));

        QList<qint64> waits;
        for (const Post& post : during) {
            QVERIFY2(post.isAcknowledged, qPrintable(post.text));
            waits << post.waitedMs;
        }
        QVERIFY(!waits.isEmpty());
        std::sort(waits.begin(), waits.end());
        const qint64 p99 = waits[qMin(waits.size() - 1, qsizetype(waits.size() * 99 / 100))];
        qInfo().noquote() << QStringLiteral("Backup of %1 bytes while posting: %2 ms; %3 posts meanwhile, p99 %4 ms, "
                                            "longest %5 ms.")
                                 .arg(databaseBytes)
                                 .arg(backupMs)
                                 .arg(waits.size())
                                 .arg(p99)
                                 .arg(waits.last());
        QVERIFY2(waits.last() < kLongestPostMs, qPrintable(QString::number(waits.last())));

        // The copy: owner-only, sound, and every message acknowledged before the backup began.
        const QString copy = backup + QStringLiteral("/") + kDatabase;
        QCOMPARE(wrongModes(backup), QStringList());
        for (const char* name : {"attachments", "push_server_id"})
            QVERIFY2(QFileInfo::exists(backup + QStringLiteral("/") + QLatin1String(name)), name);
        QVERIFY(!QFileInfo::exists(storage + QStringLiteral("/online-backup")));
        QCOMPARE(sqliteRows(copy, QStringLiteral("PRAGMA integrity_check")), QList<QStringList>{{QStringLiteral("ok")}});
        QSet<QString> copied;
        for (const QStringList& row : sqliteRows(copy, QStringLiteral("SELECT CAST(TEXT_MESSAGE_TEXT AS TEXT) FROM "
                                                                       "TEXT_MESSAGE WHERE TEXT_MESSAGE_ID >= %1")
                                                              .arg(before.first().id)))
            copied.insert(row.value(0));
        for (const Post& post : before)
            QVERIFY2(copied.contains(post.text), qPrintable(post.text));
        QVERIFY(server->signalAndWait(SIGTERM));

        // The restore: a server on a copy of the backup serves what was posted before it.
        const QString restored = path(QStringLiteral("restored"));
        QCOMPARE(QProcess::execute(QStringLiteral("cp"), {QStringLiteral("-a"), backup, restored}), 0);
        server = startServer(restored);
        QVERIFY(server);
        const quint16 restoredPort = listeningPort(server->output());
        const std::unique_ptr<Client> reader =
            Client::login(restoredPort, presentedCertificate(restoredPort), QStringLiteral("ann"), kPassword);
        QVERIFY(reader);
        const auto read = reader->ask<TextMessagesInRoomResponse>(TextMessagesInRoomRequest(
            reader->nextRequestId++, roomId, 0, before.first().id - 1, int(before.size()) + 10, TextMessagesInRoomRequest::Next));
        QVERIFY(read);
        QCOMPARE(read->error(), ResponseError());
        QHash<qint64, QString> served;
        for (const TextMessage& message : read->textMessages().list())
            served.insert(message.textMessageId(), message.text());
        for (const Post& post : before)
            QCOMPARE(served.value(post.id), post.text);
        QVERIFY(server->signalAndWait(SIGTERM));
    }

    // Small folders without attachments: the running server's own copy, and sqlite3's of a
    // stopped one.
    void smallFolder_data()
    {
        QTest::addColumn<bool>("isRunning");
        QTest::newRow("running") << true;
        QTest::newRow("stopped") << false;
    }

    void smallFolder()
    {
        QFETCH(bool, isRunning);
        const QString tag = QString::fromLatin1(QTest::currentDataTag());
        const QString storage = path(QStringLiteral("small-") + tag);
        const QString backup = path(QStringLiteral("backups/small-") + tag);
        QVERIFY(storeTestSelfSignedCertificate(storage));
        std::unique_ptr<ServerProcess> server = startServer(storage);
        QVERIFY(server);
        QVERIFY(writeFile(storage + QStringLiteral("/push_notifications.ini"), "[push]\n"));
        if (!isRunning)
            QVERIFY(server->signalAndWait(SIGTERM));
        BackupRun run;
        run.start({QStringLiteral("--storage-dir"), storage, backup});
        QVERIFY(run.waitForFinished());
        const QString output = run.output();
        QVERIFY2(run.process.exitCode() == 0, qPrintable(output));
        QVERIFY2(output.contains(isRunning ? QLatin1String("copied by the running server")
                                           : QLatin1String("copied with sqlite3 (no server running)")),
                 qPrintable(output));
        QCOMPARE(QDir(backup).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name),
                 QStringList({kDatabase, QStringLiteral("push_notifications.ini"), QStringLiteral("push_server_id")}));
        QCOMPARE(wrongModes(backup), QStringList());
        QCOMPARE(sqliteRows(backup + QStringLiteral("/") + kDatabase, QStringLiteral("SELECT USER_NAME FROM USER WHERE IS_ADMIN = 1")),
                 QList<QStringList>{{QStringLiteral("admin")}});
        if (isRunning)
            QVERIFY(server->signalAndWait(SIGTERM));
    }

    // Refused backups end with 1 and a reason, and leave no folder of their own behind.
    void refusals_data()
    {
        QTest::addColumn<QString>("setUp");
        QTest::addColumn<QString>("reason");
        QTest::newRow("destination not empty") << QStringLiteral("full destination") << QStringLiteral("is not empty");
        QTest::newRow("no database") << QStringLiteral("no database") << QStringLiteral("cannot read the database");
        QTest::newRow("lock of another program")
            << QStringLiteral("stranger") << QStringLiteral("takes no backup requests; stop it and run again");
    }

    void refusals()
    {
        QFETCH(QString, setUp);
        QFETCH(QString, reason);
        const auto [storage, backup] = rowFolders(QStringLiteral("refused-"));
        QVERIFY(QDir().mkpath(storage));
        if (setUp != QLatin1String("no database"))
            QVERIFY(writeFile(storage + QStringLiteral("/") + kDatabase, {}));
        if (setUp == QLatin1String("full destination"))
            QVERIFY(writeFile(backup + QStringLiteral("/older"), "older"));
        // A program that holds nothing of ours: SIGUSR1 would end it.
        QProcess stranger;
        if (setUp == QLatin1String("stranger")) {
            stranger.start(QStringLiteral("sleep"), {QStringLiteral("60")});
            QVERIFY(stranger.waitForStarted());
            QVERIFY(writeFile(storage + QStringLiteral("/") + kDatabase + QStringLiteral(".lock"),
                              QByteArray::number(stranger.processId()) + "\nsleep\n"));
        }
        BackupRun run;
        run.start({QStringLiteral("--storage-dir"), storage, backup});
        QVERIFY(run.waitForFinished());
        const QString output = run.output();
        QCOMPARE(run.process.exitCode(), 1);
        QVERIFY2(output.contains(QStringLiteral("korvel-backup: ")) && output.contains(reason), qPrintable(output));
        if (setUp == QLatin1String("full destination")) {
            QCOMPARE(QDir(backup).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{QStringLiteral("older")});
        } else {
            QVERIFY(!QFileInfo::exists(backup));
        }
        if (setUp == QLatin1String("stranger")) {
            QCOMPARE(stranger.state(), QProcess::Running);
            stranger.kill();
            stranger.waitForFinished();
        }
    }

    // A backup that cannot begin, or whose copy cannot reach DEST, ends with 1 within seconds and
    // the reason on standard error; no copy of the database (every password hash) stays in the
    // storage folder.
    void copyThatCannotBeMade_data()
    {
        QTest::addColumn<QString>("setUp");
        QTest::addColumn<QStringList>("reasons");
        QTest::newRow("immutable storage folder")
            << QStringLiteral("immutable storage")
            << QStringList{QStringLiteral("cannot create"), QStringLiteral("online-backup: Operation not permitted")};
        QTest::newRow("folder of the copy cannot be emptied")
            << QStringLiteral("immutable leftover")
            << QStringList{QStringLiteral("cannot empty"), QStringLiteral("Operation not permitted")};
        QTest::newRow("read-only destination")
            << QStringLiteral("read-only destination")
            << QStringList{QStringLiteral("cannot write in"), QStringLiteral("Read-only file system")};
        QTest::newRow("destination without room")
            << QStringLiteral("full destination")
            << QStringList{QStringLiteral("cannot move the copy into"), QStringLiteral("No space left on device")};
    }

    void copyThatCannotBeMade()
    {
        QFETCH(QString, setUp);
        QFETCH(QStringList, reasons);
        const auto [storage, backup] = rowFolders(QStringLiteral("unmade-"));
        QVERIFY(storeTestSelfSignedCertificate(storage));
        std::unique_ptr<ServerProcess> server = startServer(storage);
        QVERIFY(server);
        Undo undo;
        if (setUp == QLatin1String("immutable storage")) {
            if (!run(QStringLiteral("chattr"), {QStringLiteral("+i"), storage}))
                QSKIP("chattr +i does not work on this file system");
            undo.steps.append({QStringLiteral("chattr"), {QStringLiteral("-i"), storage}});
        } else if (setUp == QLatin1String("immutable leftover")) {
            const QString leftover = storage + QStringLiteral("/online-backup/") + kDatabase + QStringLiteral(".part");
            QVERIFY(writeFile(leftover, "older copy"));
            if (!run(QStringLiteral("chattr"), {QStringLiteral("+i"), leftover}))
                QSKIP("chattr +i does not work on this file system");
            undo.steps.append({QStringLiteral("chattr"), {QStringLiteral("-i"), leftover}});
        } else {
            // A tmpfs of one page: room for the check's probe, none for the database.
            QVERIFY(QDir().mkpath(backup));
            const QString options = setUp == QLatin1String("read-only destination") ? QStringLiteral("ro,size=4k")
                                                                                    : QStringLiteral("size=4k");
            if (!run(QStringLiteral("mount"), {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"), options,
                                               QStringLiteral("tmpfs"), backup}))
                QSKIP("cannot mount a tmpfs here (the test needs root)");
            undo.steps.append({QStringLiteral("umount"), {backup}});
        }
        const QStringList before = copiesUnder(storage);
        QElapsedTimer clock;
        clock.start();
        BackupRun backupRun;
        backupRun.start({QStringLiteral("--storage-dir"), storage, backup}, QProcess::SeparateChannels);
        QVERIFY(backupRun.process.waitForFinished(30000));
        const qint64 tookMs = clock.elapsed();
        const QString errors = QString::fromUtf8(backupRun.process.readAllStandardError());
        QCOMPARE(backupRun.process.exitCode(), 1);
        QVERIFY2(tookMs < 10000, qPrintable(QString::number(tookMs)));
        QVERIFY2(errors.startsWith(QLatin1String("korvel-backup: ")) && errors.count(u'\n') == 1, qPrintable(errors));
        for (const QString& reason : reasons)
            QVERIFY2(errors.contains(reason), qPrintable(errors));
        QCOMPARE(QString::fromUtf8(backupRun.process.readAllStandardOutput()), QString());
        QCOMPARE(QDir(backup).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
        if (setUp == QLatin1String("immutable leftover"))
            QCOMPARE(copiesUnder(storage), before);
        else
            QCOMPARE(copiesUnder(storage), QStringList());
        undo.now();
        QVERIFY(server->signalAndWait(SIGTERM));
    }

    // A server that cannot make the folder of its copy says why next to it, where the script looks,
    // rather than leave the script to wait for its time-out.
    void serverThatCannotBegin()
    {
        const QString storage = path(QStringLiteral("cannot-begin"));
        QVERIFY(storeTestSelfSignedCertificate(storage));
        std::unique_ptr<ServerProcess> server = startServer(storage);
        QVERIFY(server);
        // A file where the folder must be, that the server cannot remove.
        const QString standIn = storage + QStringLiteral("/online-backup");
        QVERIFY(writeFile(standIn, "no folder"));
        Undo undo;
        if (!run(QStringLiteral("chattr"), {QStringLiteral("+i"), standIn}))
            QSKIP("chattr +i does not work on this file system");
        undo.steps.append({QStringLiteral("chattr"), {QStringLiteral("-i"), standIn}});
        QCOMPARE(::kill(pid_t(server->processId()), SIGUSR1), 0);
        const QString failed = storage + QStringLiteral("/online-backup.failed");
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(failed), 10000);
        QFile file(failed);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString reason = QString::fromUtf8(file.readAll());
        QVERIFY2(reason.startsWith(QStringLiteral("cannot create ") + standIn), qPrintable(reason));
        QVERIFY(server->waitForOutput(QStringLiteral("Online backup failed: cannot create")));
        QCOMPARE(modeOf(failed), 0600);
        QVERIFY(server->signalAndWait(SIGTERM));
    }

    // A backup ended by a signal while it waits for the server removes what it made, like a failure.
    void interruptedBackup()
    {
        const QString storage = path(QStringLiteral("interrupted"));
        const QString backup = path(QStringLiteral("backups/interrupted"));
        QVERIFY(storeTestSelfSignedCertificate(storage));
        std::unique_ptr<ServerProcess> server = startServer(storage);
        QVERIFY(server);
        // A server that takes no request yet: the script waits for it to begin.
        QCOMPARE(::kill(pid_t(server->processId()), SIGSTOP), 0);
        const auto resume = qScopeGuard([&] { ::kill(pid_t(server->processId()), SIGCONT); });
        BackupRun backupRun;
        backupRun.start({QStringLiteral("--storage-dir"), storage, backup}, QProcess::SeparateChannels);
        QVERIFY(backupRun.process.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(backup), 10000);
        QTest::qWait(500);
        QCOMPARE(::kill(pid_t(backupRun.process.processId()), SIGTERM), 0);
        QVERIFY(backupRun.process.waitForFinished(10000));
        QCOMPARE(backupRun.process.exitCode(), 1);
        const QString errors = QString::fromUtf8(backupRun.process.readAllStandardError());
        QVERIFY2(errors.contains(QLatin1String("korvel-backup: interrupted")), qPrintable(errors));
        QVERIFY(!QFileInfo::exists(backup));
        QVERIFY(!QFileInfo::exists(storage + QStringLiteral("/online-backup")));
        ::kill(pid_t(server->processId()), SIGCONT);
        QVERIFY(server->signalAndWait(SIGTERM));
    }

    // Every file and folder the backup wrote, DEST and DEST's parent are synced before "integrity ok".
    void syncsWhatItCopied()
    {
        const QString storage = path(QStringLiteral("synced"));
        const QString backup = path(QStringLiteral("backups-synced/synced"));
        QVERIFY(storeTestSelfSignedCertificate(storage));
        std::unique_ptr<ServerProcess> server = startServer(storage);
        QVERIFY(server);
        for (const char* name : {"attachments/1/report.bin", "attachments/2/a/photo.jpg", "attachments/2/b/notes.txt"})
            QVERIFY(writeFile(storage + QStringLiteral("/") + QLatin1String(name), name));
        const QString trace = path(QStringLiteral("sync-trace"));
        QProcess traced;
        traced.setProcessChannelMode(QProcess::MergedChannels);
        traced.start(QStringLiteral("strace"), {QStringLiteral("-f"), QStringLiteral("-y"), QStringLiteral("-qq"),
                                                QStringLiteral("-e"), QStringLiteral("trace=fsync,fdatasync,syncfs"),
                                                QStringLiteral("-o"), trace, QStringLiteral("bash"),
                                                QStringLiteral(KORVEL_BACKUP_SCRIPT), QStringLiteral("--storage-dir"),
                                                storage, backup});
        if (!traced.waitForStarted())
            QSKIP("strace is not installed (scripts/install-deps.sh)");
        QVERIFY(traced.waitForFinished(120000));
        const QString output = QString::fromUtf8(traced.readAll());
        QVERIFY2(traced.exitCode() == 0 && output.contains(QLatin1String("integrity ok")), qPrintable(output));
        QFile traceFile(trace);
        QVERIFY(traceFile.open(QIODevice::ReadOnly));
        QSet<QString> synced;
        static const QRegularExpression call(QStringLiteral("(?:fsync|fdatasync)\\(\\d+<([^>]*)>\\) = 0"));
        for (const QRegularExpressionMatch& match : call.globalMatch(QString::fromUtf8(traceFile.readAll())))
            synced.insert(match.captured(1));
        QStringList expected{QFileInfo(backup).absolutePath(), backup};
        QDirIterator it(backup, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext())
            expected << it.next();
        QVERIFY2(expected.size() >= 12, qPrintable(expected.join(u' ')));
        QStringList unsynced;
        for (const QString& entry : expected) {
            if (!synced.contains(QFileInfo(entry).canonicalFilePath()))
                unsynced << entry;
        }
        QVERIFY2(unsynced.isEmpty(), qPrintable(unsynced.join(u' ') + QStringLiteral("\nsynced: ") +
                                                 QStringList(synced.begin(), synced.end()).join(u' ')));
        QVERIFY(server->signalAndWait(SIGTERM));
    }
};

KORVEL_TEST_CLASS(tst_BackupScript)
#include "tst_backupscript.moc"
