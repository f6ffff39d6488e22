// Whole runs of the test data filler: the built server program in child processes with
// --test-data-filler-config on fixtures made here, read back with sqlite3 and, for what the rows
// keep in blobs, with the engine over the same file once the program has ended.

#include "ServerProcess.h"
#include "TestServerCertificate.h"

#include <attachment_file_storage/impl/AttachmentFilePaths.h>

#include <engine/Engine.h>
#include <engine/TextMessageEngine.h>
#include <engine/UserToRoomRelationEngine.h>
#include <persistent_data_entities/PasswordHash.h>
#include <persistent_data_entities/TextMessage.h>
#include <storage/StorageCache.h>
#include <storage_cache/createStorageCache.h>
#include <storage_impl/StorageImpl.h>

#include <test_support/TestMain.h>

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

#include <csignal>
#include <memory>

namespace
{
// 365 days of 24 hours: 365 × 86400 × 1000. The value does not fit in 32 bits, so the time
// arithmetic below stays in qint64 throughout.
constexpr qint64 YearMs = 31536000000;
constexpr qint64 WeekMs = 604800000;
constexpr qint64 HourMs = 3600000;

// Makes the missing parent folders first, since opening for writing creates a file but not its
// folder. An existing file is replaced, and a short write counts as a failure, so a true result
// means the whole content was accepted.
bool writeFile(const QString& path, const QByteArray& content)
{
    QFile file(path);
    return QDir().mkpath(QFileInfo(path).absolutePath()) && file.open(QIODevice::WriteOnly) &&
           file.write(content) == content.size();
}

// The format is named outright, so the content is JPEG however the extension is spelled. The
// fixtures need that, as one of them ends in ".JPG".
bool writePortrait(const QString& path)
{
    QImage image(16, 16, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    return QDir().mkpath(QFileInfo(path).absolutePath()) && image.save(path, "JPG");
}

// The mask drops the file type bits and keeps the permission bits with setuid, setgid and sticky,
// so a comparison with 0600 also fails on an unexpected special bit. A file that can't be examined
// gives -1, which equals no mode.
int modeOf(const QString& path)
{
    struct stat status{};
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? int(status.st_mode & 07777) : -1;
}

// For queries that yield a single number. Anything but one row of one column gives -1, which no
// expected count equals, so a query that yields no rows fails the comparison and is not taken for
// zero.
qint64 count(const QString& databasePath, const QString& sql)
{
    const QList<QStringList> rows = sqliteRows(databasePath, sql);
    return rows.size() == 1 && rows.first().size() == 1 ? rows.first().first().toLongLong() : -1;
}

// Milliseconds of the day of a log line's "HH:MM:SS:mmm" stamp, or -1.
qint64 stampOf(const QString& line)
{
    // The trailing space belongs to the pattern: the stamp must open the line and be followed by
    // the rest of the message.
    static const QRegularExpression stamp(QStringLiteral("^(\\d\\d):(\\d\\d):(\\d\\d):(\\d\\d\\d) "));
    const QRegularExpressionMatch match = stamp.match(line);
    if (!match.hasMatch())
        return -1;
    // Hours are folded into minutes, then seconds, then milliseconds: "01:02:03:004 " gives ((60 +
    // 2) × 60 + 3) × 1000 + 4 = 3723004.
    return ((match.captured(1).toLongLong() * 60 + match.captured(2).toLongLong()) * 60 + match.captured(3).toLongLong()) *
               1000 +
           match.captured(4).toLongLong();
}
}

// The runs share one temporary folder: fixtures under "fixture", made once, and a numbered storage
// folder for each run. A test writes its configuration, starts the program and then reads the
// results through databasePath() and storageDir(), which follow the run counter. They name the
// latest run only, so a test has to finish reading before it starts another.
class tst_TestDataFillerRuns : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Number of the latest run, 0 before the first. arguments() alone raises it.
    int m_run = 0;

    QString storageDir() const { return m_dir.filePath(QStringLiteral("storage%1").arg(m_run)); }
    QString databasePath() const { return storageDir() + QStringLiteral("/korvel_server_database_v9.db"); }
    QString fixture(const QString& name) const { return m_dir.filePath(QStringLiteral("fixture/") + name); }

    // A folder of its own for each run. It holds the test certificate (no run is about making
    // one), unless `isEmpty`: a run whose test asks what the program left in the folder.
    QStringList arguments(const QString& configPath, bool isEmpty = false)
    {
        // Raised before anything asks for storageDir(), because the certificate and the listening
        // arguments must both name the new run's folder.
        ++m_run;
        if (!isEmpty)
            storeTestSelfSignedCertificate(storageDir()); // failing, the server makes its own
        return ServerProcess::listenOn(storageDir()) << QStringLiteral("--test-data-filler-config") << configPath;
    }

    // A configuration in the fixture folder, beside its portraits, names, texts and files.
    QString config(const QByteArray& json)
    {
        // The configuration is written before arguments() raises the counter, hence the + 1: the
        // run that stores into storage3 reads config3.json. Calling the two in the other order
        // would break that pairing.
        const QString path = fixture(QStringLiteral("config%1.json").arg(m_run + 1));
        // A null string stands for a failed write.
        return writeFile(path, json) ? path : QString();
    }

    // Runs the program until the filler is done, then stops it in order; the whole output.
    QString runFiller(const QString& configPath, bool* done, const QString& adminPassword = QString())
    {
        ServerProcess process(m_dir.path());
        // The environment has to be filled before start(), as a running child no longer sees
        // changes to it. Without a password the variable is left as it was.
        if (!adminPassword.isEmpty())
            process.environment().insert(QStringLiteral("KORVEL_ADMIN_PASSWORD"), adminPassword);
        process.start(arguments(configPath));
        *done = process.waitForOutput(QStringLiteral("*** DONE ***"));
        // Sent even if the waiting failed, so a test that then fails on `done` does not leave the
        // program running. The output is taken after the end and so holds what the shutdown logs
        // too, and the database can be read without the program writing to it.
        process.signalAndWait(SIGTERM);
        return process.output();
    }

private Q_SLOTS:
    // Qt Test calls this once before the other slots, and if it fails they are not run. The
    // fixtures made here are shared by the runs, which add only configurations beside them.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // The names are picked for collisions: two portraits lead to "john" and must give "john"
        // and "john1", and "admin_x" meets the administrator's own name and must give "admin1".
        // The upper-case extension has to be found as well, or the count of 4 portraits in
        // fullRun() would be 3.
        for (const char* name : {"John_Smith.jpg", "john_doe.JPG", "Carol.jpg", "admin_x.jpg"})
            QVERIFY(writePortrait(fixture(QStringLiteral("portraits/") + QLatin1String(name))));
        // A single portrait, for the runs that ask for many users and so have to number the same
        // name again and again.
        QVERIFY(writePortrait(fixture(QStringLiteral("one_portrait/Carol.jpg"))));
        // Mixes CR LF, lone CR and lone LF line ends with blank lines between and after the names.
        // Exactly four names must come out: a reader splitting on LF only would join Beta and
        // Gamma.
        QVERIFY(writeFile(fixture(QStringLiteral("names/rooms.txt")), "Alpha\r\nBeta\rGamma\n\n\r\nDelta\r\n\r\n"));
        // A folder that exists but holds no file, which is a different case from a folder that is
        // absent.
        QVERIFY(QDir().mkpath(fixture(QStringLiteral("no_names"))));
        // Four usable texts: the blank line must be dropped and the spaces around "Lunch at noon?"
        // trimmed. The extension is in upper case on purpose.
        QVERIFY(writeFile(fixture(QStringLiteral("texts/lines.TXT")),
                          "Good morning\nThe build is green\n\n  Lunch at noon?  \nShipping today\n"));
        // Each file lies in a subfolder of its own, so they are found only if the search descends
        // from "files". The third has no extension, and the sizes differ, so a mix-up shows in the
        // size as well as in the checksum.
        QVERIFY(writeFile(fixture(QStringLiteral("files/a/first.bin")), QByteArray(1000, 'a')));
        QVERIFY(writeFile(fixture(QStringLiteral("files/b/second.txt")), "the second file"));
        QVERIFY(writeFile(fixture(QStringLiteral("files/c/third")), QByteArray(70000, 'c')));
    }

    // The totals are set against the fixtures so that sources run out: 7 users from 4 portraits
    // and 7 attachments from 3 files force reuse, while 4 public rooms take each of the 4 names
    // exactly once.
    void fullRun()
    {
        const QString path = config(R"({
            "characters_dirs": ["portraits"], "public_room_names_dirs": ["names"], "texts_dirs": ["texts"],
            "attachments_dirs": ["files"], "total_number_of_users": 7, "number_of_private_rooms_per_user": 2,
            "total_number_of_public_rooms": 4, "min_users_in_public_room": 2, "max_users_in_public_room": 3,
            "total_number_of_text_messages": 300, "total_number_of_attachments": 7})");
        // Taken before the start, as `endedAt` is taken after the exit, so each reading of the
        // clock inside the program lies between the two. The time checks below rest on that.
        const qint64 startedAt = QDateTime::currentMSecsSinceEpoch();
        bool done = false;
        const QString output = runFiller(path, &done);
        const qint64 endedAt = QDateTime::currentMSecsSinceEpoch();
        QVERIFY2(done, qPrintable(output));
        for (const char* line : {"### Creating users...", "Found 4 portraits", "### Creating private rooms...",
                                 "### Creating public rooms...", "Found 4 public room names",
                                 "### Creating text messages...", "### Creating attachments...",
                                 "Found 3 attachment files", "7 (100.00%) users created;",
                                 "8 (100.00%) private rooms created;", "7 (100.00%) attachments created;"})
            QVERIFY2(output.contains(QLatin1String(line)), line);
        const QString db = databasePath();

        // Users: the administrator row and seven from the portraits in turn.
        QHash<QString, QStringList> users;
        // Keyed by name, so two rows with the same name would collapse into one and the size check
        // would fail.
        for (const QStringList& row : sqliteRows(db, QStringLiteral("SELECT USER_NAME, IS_ADMIN, PASSWORD_HASH FROM USER")))
            users.insert(row.value(0), row);
        QCOMPARE(users.size(), 8);
        // Only names that come out in whatever order the folder is listed. With 7 users and 4
        // portraits each portrait is used at least once, which is enough for these.
        for (const char* name : {"admin", "john", "john1", "carol", "admin1"})
            QVERIFY2(users.contains(QLatin1String(name)), name);
        QCOMPARE(count(db, QStringLiteral("SELECT count(*) FROM USER WHERE IS_ADMIN <> 0")), 1);
        QCOMPARE(users.value(QStringLiteral("admin")).value(1), QStringLiteral("1"));
        QCOMPARE(users.value(QStringLiteral("admin1")).value(1), QStringLiteral("0"));

        // The generated passwords, listed owner-only, are the users' passwords.
        const QString passwordFile = storageDir() + QStringLiteral("/test_data_users.txt");
        // An octal literal: read and write for the owner, nothing for the group or others.
        QCOMPARE(modeOf(passwordFile), 0600);
        QFile listed(passwordFile);
        QVERIFY(listed.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromUtf8(listed.readAll()).split(u'\n', Qt::SkipEmptyParts);
        // Seven lines for eight users: the administrator is not listed.
        QCOMPARE(lines.size(), 7);
        for (const QString& line : lines) {
            // A line is the user name, a tab and the password.
            const QStringList fields = line.split(u'\t');
            QCOMPARE(fields.size(), 2);
            QVERIFY(fields[0] != u"admin" && users.contains(fields[0]));
            QCOMPARE(fields[1].size(), 16);
            QVERIFY(PasswordHash::verify(fields[1], users.value(fields[0]).value(2)));
            // The counterpart of the check above: a verification that accepted everything, or a
            // password equal to the user name, would pass there but not here.
            QVERIFY(!PasswordHash::verify(fields[0], users.value(fields[0]).value(2)));
        }

        // Rooms: min(28, 8) private rooms of two; four public rooms, one per name, of 2 to 3.
        QCOMPARE(count(db, QStringLiteral("SELECT count(*) FROM ROOM WHERE ROOM_TYPE = 0")), 8);
        // Eight users make 8 × 7 / 2 = 28 pairs, and two rooms each, shared by two, make 8 × 2 / 2
        // = 8 rooms, so the smaller number counts. A room without members drops out of the join,
        // so eight groups of two means that no private room is left with one member or none.
        QCOMPARE(count(db, QStringLiteral("SELECT count(*) FROM (SELECT r.ROOM_ID FROM ROOM r JOIN USER_TO_ROOM_RELATION m "
                                          "ON m.ROOM_ID = r.ROOM_ID WHERE r.ROOM_TYPE = 0 GROUP BY r.ROOM_ID "
                                          "HAVING count(*) = 2)")),
                 8);
        const QList<QStringList> publicRooms = sqliteRows(
            db, QStringLiteral("SELECT r.ROOM_NAME, count(*) FROM ROOM r JOIN USER_TO_ROOM_RELATION m ON m.ROOM_ID = "
                               "r.ROOM_ID WHERE r.ROOM_TYPE = 1 GROUP BY r.ROOM_ID ORDER BY r.ROOM_NAME"));
        QCOMPARE(publicRooms.size(), 4);
        QStringList names;
        for (const QStringList& row : publicRooms) {
            names << row.value(0);
            QVERIFY(row.value(1).toInt() >= 2 && row.value(1).toInt() <= 3);
        }
        // The query sorts by name, so the comparison does not depend on the order in which the
        // rooms were made. A blank or repeated name would show up here.
        QCOMPARE(names, QStringList({"Alpha", "Beta", "Delta", "Gamma"}));

        // Messages: created over the past year, rising with the id, with the file's texts.
        const QList<QStringList> messages = sqliteRows(
            db, QStringLiteral("SELECT TEXT_MESSAGE_ID, CREATED_UTC_MILLIS, TEXT_MESSAGE_TEXT FROM TEXT_MESSAGE "
                               "ORDER BY TEXT_MESSAGE_ID"));
        QCOMPARE(messages.size(), 300);
        const QSet<QString> texts{"Good morning", "The build is green", "Lunch at noon?", "Shipping today"};
        qint64 previous = 0;
        for (const QStringList& row : messages) {
            const qint64 created = row.value(1).toLongLong();
            // Equal times are allowed; only a step backwards as the ids rise is wrong.
            QVERIFY(created >= previous);
            previous = created;
            QVERIFY2(texts.contains(row.value(2)), qPrintable(row.value(2)));
        }
        const qint64 first = messages.first().value(1).toLongLong();
        // 300 messages over the year are YearMs / 300 = 105120000 ms apart, a little over 29
        // hours. The first one must lie within one such step of the start of the year, measured
        // from the start of the run at the earliest and from its end at the latest. The + 1 leaves
        // room for rounding to whole milliseconds.
        QVERIFY(first >= startedAt - YearMs && first <= endedAt - YearMs * 299 / 300 + 1);
        // After the loop `previous` holds the creation time of the last message, which must fall
        // within the run itself.
        QVERIFY(previous >= startedAt && previous <= endedAt);

        // Attachments: in state 15, their files in turn, each at its hashed path with its checksum.
        const QList<QStringList> attachments = sqliteRows(
            db, QStringLiteral("SELECT ATTACHMENT_ID, ATTACHMENT_STATE, FILE_NAME, FILE_SIZE, hex(FILE_CHECKSUM) "
                               "FROM ATTACHMENT ORDER BY ATTACHMENT_ID"));
        QCOMPARE(attachments.size(), 7);
        QStringList fileNames;
        for (const QStringList& row : attachments) {
            QCOMPARE(row.value(1), QStringLiteral("15"));
            fileNames << row.value(2);
            // The path comes from the server's own function, so this check follows the storage
            // layout and does not repeat its rule.
            const QString file = attachment_file_storage_impl::makeAttachmentFilePath(
                storageDir() + QStringLiteral("/attachments"), row.value(0).toLongLong());
            QFile stored(file);
            QVERIFY2(stored.open(QIODevice::ReadOnly), qPrintable(file));
            const QByteArray data = stored.readAll();
            QCOMPARE(qint64(data.size()), row.value(3).toLongLong());
            // SQLite's hex() writes upper-case digits and toHex() lower-case ones, hence
            // toUpper().
            QCOMPARE(QCryptographicHash::hash(data, QCryptographicHash::Sha1).toHex().toUpper(), row.value(4).toLatin1());
            QCOMPARE(modeOf(file), 0600);
        }
        // The first three attachments must use three different files, in whatever order they were
        // found.
        QCOMPARE(QSet<QString>(fileNames.begin(), fileNames.begin() + 3).size(), 3);
        // From then on the same order repeats: attachments 3, 4, 5 and 6 take the files of 0, 1, 2
        // and 0.
        for (int i = 3; i < 7; ++i)
            QCOMPARE(fileNames[i], fileNames[i % 3]);

        // What the rows keep in blobs, through the engine.
        auto* storage = new StorageImpl(db, nullptr);
        // runFiller() has already waited for the program to end, so the engine opened here does
        // not share the database file with a running server.
        std::unique_ptr<Engine> engine(Engine::create(createStorageCache(storage, nullptr), nullptr));
        // The checks on read marks and issues sit inside conditions and would pass if there were
        // none at all. These counters prove that some were seen.
        int readMarks = 0;
        int issues = 0;
        for (const QStringList& row : messages) {
            const TextMessage message = engine->textMessageEngine()->findTextMessageByTextMessageId(row.value(0).toLongLong());
            QVERIFY(!message.isNull());
            const qint64 created = message.createdUtcMillis();
            const qint64 edited = message.properties().lastEditedUtcMillis();
            // The edit comes less than a week after the creation, and the last modification less
            // than a week after the edit, so it may lie almost two weeks after the creation.
            // Neither is held to `endedAt`, unlike the read marks below.
            QVERIFY(edited >= created && edited - created < WeekMs);
            QVERIFY(message.lastModifiedUtcMillis() >= edited && message.lastModifiedUtcMillis() - edited < WeekMs);
            const FlatSet<qint64> members = engine->userToRoomRelationEngine()->userIdsByRoomId(message.roomId());
            // The author has to be a member of the message's own room, not just an existing user.
            QVERIFY(members.contains(message.userId()));
            const QMap<qint64, qint64> reads = message.properties().textMessageReadTimestamps().userIdToReadUtcMillis();
            for (auto it = reads.cbegin(); it != reads.cend(); ++it) {
                QVERIFY(members.contains(it.key()));
                // Besides the one-hour window, a mark may not lie in the future. That matters for
                // the newest messages: one created a second before the end of the run has an
                // hour's window that reaches far past `endedAt`.
                QVERIFY(it.value() >= created && it.value() < created + HourMs && it.value() <= endedAt);
                ++readMarks;
            }
            if (message.textMessageType() == TextMessageType::Issue) {
                ++issues;
                QCOMPARE(message.parentTextMessageId(), 0);
                const FlatSet<qint64> assignees = message.properties().issueAssignees();
                // An issue without assignees is allowed.
                QVERIFY(assignees.size() <= 5);
                for (const qint64 assignee : assignees)
                    QVERIFY(members.contains(assignee));
            }
        }
        QVERIFY(readMarks > 0);
        QVERIFY(issues > 0);
    }

    void badConfiguration_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("line");
        // One run in an empty folder, where the exit comes while the program makes its certificate
        // (seconds of key generation): the others start beside the test certificate.
        QTest::addColumn<bool>("isEmpty");
        // The expected line carries the current directory, not the path that was passed, and it is
        // the same for a folder as for a path where nothing exists.
        const QString notFound = QStringLiteral("Test data filler config not found: \"%1\"").arg(QDir::currentPath());
        QTest::newRow("a folder") << "folder" << notFound << false;
        QTest::newRow("nothing") << "missing" << notFound << true;
        // Only the fixed start of the message is compared, as the rest depends on the parser's own
        // wording.
        QTest::newRow("bad JSON") << "json" << "Json parse error: " << false;
    }
    void badConfiguration()
    {
        QFETCH(QString, kind);
        QFETCH(QString, line);
        QFETCH(bool, isEmpty);
        // The path is made before arguments() is called below, which config() needs for its
        // numbering. The JSON text breaks off after the colon, so it can't be parsed.
        const QString path = kind == u"folder"  ? fixture(QStringLiteral("names"))
                             : kind == u"json" ? config("{\"total_number_of_users\": ")
                                               : fixture(QStringLiteral("absent.json"));
        // No signal is sent here: the program has to end by itself.
        std::unique_ptr<ServerProcess> process(ServerProcess::run(m_dir.path(), arguments(path, isEmpty)));
        // Checked before the exit code, which means something only after a normal exit.
        QCOMPARE(process->exitStatus(), QProcess::NormalExit);
        QCOMPARE(process->exitCode(), 1);
        QVERIFY2(process->output().contains(line), qPrintable(process->output()));
        QVERIFY(!process->output().contains(QLatin1String("### Creating users...")));
        // The queued exit closes the storage in order: the lock goes with it.
        QVERIFY(QFileInfo::exists(databasePath()));
        // The check above keeps this one honest: without a database file the lock would be absent
        // for the wrong reason.
        QVERIFY(!QFileInfo::exists(databasePath() + QStringLiteral(".lock")));
    }

    // Each row gives a configuration and a piece of the line in which the program logs what it
    // read, showing how one kind of JSON value is taken.
    void configuration_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("line");
        // With nothing after the final slash, absolutePath() gives the fixture folder itself,
        // without that slash. This is the folder of the configuration file, to which the listed
        // folders are joined.
        const QString base = QFileInfo(fixture(QString())).absolutePath();
        QTest::newRow("empty object") << QByteArray("{}") << "m_totalNumberOfUsers=0";
        // The comma ends the number in the expected text. Without it, "=100" would also match a
        // logged 1000.
        QTest::newRow("whole number with a fraction") << QByteArray(R"({"min_users_in_public_room": 100.0})")
                                                      << "m_minUsersInPublicRoom=100,";
        // A string is not converted, even if it holds digits: the field stays at 0.
        QTest::newRow("number in a string") << QByteArray(R"({"min_users_in_public_room": "100"})")
                                            << "m_minUsersInPublicRoom=0,";
        QTest::newRow("fraction") << QByteArray(R"({"min_users_in_public_room": 2.5})") << "m_minUsersInPublicRoom=0,";
        // 3000000000 is above the 32-bit limit of 2147483647. It has to give 0 and not a wrapped
        // negative number.
        QTest::newRow("beyond 32 bits") << QByteArray(R"({"min_users_in_public_room": 3000000000})")
                                        << "m_minUsersInPublicRoom=0,";
        // Reading keeps a negative number as it is. How the filler treats negative totals is
        // tested in mends().
        QTest::newRow("negative") << QByteArray(R"({"min_users_in_public_room": -5})") << "m_minUsersInPublicRoom=-5,";
        // Each entry is joined to the configuration's folder with a slash, whatever it holds:
        // "/abs" is not taken as absolute and gives a double slash, and both the empty entry and
        // the number 7 leave just the folder and the slash.
        QTest::newRow("folders") << QByteArray(R"({"texts_dirs": ["texts", "/abs", "", 7]})")
                                 << QStringLiteral("m_textsDirs=%1/texts, %1//abs, %1/, %1/,").arg(base);
        // The object inside the array is not looked into, so its 3 is not taken.
        QTest::newRow("top-level array") << QByteArray(R"([{"total_number_of_users": 3}])") << "m_totalNumberOfUsers=0,";
    }
    void configuration()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, line);
        bool done = false;
        const QString adminPassword = QStringLiteral("Adm1n-filler");
        const QString output = runFiller(config(json), &done, adminPassword);
        QVERIFY2(done, qPrintable(output));
        QVERIFY2(output.contains(line), qPrintable(output));
        // The administrator row takes the administrator's initial password setting.
        const QList<QStringList> admin = sqliteRows(databasePath(), QStringLiteral("SELECT PASSWORD_HASH FROM USER "
                                                                                   "WHERE USER_NAME = 'admin' AND IS_ADMIN = 1"));
        QCOMPARE(admin.size(), 1);
        QVERIFY(PasswordHash::verify(adminPassword, admin.first().value(0)));
        // The password must not be echoed in the log, neither at the start nor while the
        // administrator is made.
        QVERIFY(!output.contains(adminPassword));
        // Nothing to make: the administrator, and every stage done at once.
        QCOMPARE(count(databasePath(), QStringLiteral("SELECT count(*) FROM USER")), 1);
        QCOMPARE(count(databasePath(), QStringLiteral("SELECT count(*) FROM ROOM")), 0);
        // One such line for each stage: users, private rooms, public rooms, text messages and
        // attachments. The multiline option lets the end anchor match at every line, and the
        // optional CR allows for either line end.
        QCOMPARE(output.count(QRegularExpression(QStringLiteral(" - Done\\.\\r?$"), QRegularExpression::MultilineOption)), 5);
        QVERIFY(output.contains(QLatin1String("File does not exist: \"\"")));
        if (QTest::currentDataTag() == QLatin1String("empty object"))
            QVERIFY(output.contains(QLatin1String("Cannot open file for reading: \"\"")));
    }

    // Settings that can't be met as written. The run must still finish, and the columns give the
    // row counts it should leave. The user count includes the administrator, so a run that asks
    // for no users expects 1.
    void mends_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("line");
        QTest::addColumn<int>("users");
        QTest::addColumn<int>("privateRooms");
        QTest::addColumn<int>("publicRooms");
        QTest::addColumn<int>("messages");
        QTest::addColumn<int>("attachments");
        QTest::newRow("no room names") << QByteArray(R"({"public_room_names_dirs": ["no_names"],
            "total_number_of_public_rooms": 3, "min_users_in_public_room": 1, "max_users_in_public_room": 1})")
                                       << "No public room names found; no public room is made" << 1 << 0 << 0 << 0 << 0;
        QTest::newRow("no rooms") << QByteArray(R"({"texts_dirs": ["texts"], "total_number_of_text_messages": 10})")
                                  << "No room to write text messages into; no text message is made" << 1 << 0 << 0 << 0
                                  << 0;
        // Three users wanting one room each give 3 × 1 / 2, rounded down to 1 room. That room
        // holds no message, and an attachment needs one, so none of the three is made.
        QTest::newRow("no messages") << QByteArray(R"({"characters_dirs": ["one_portrait"], "total_number_of_users": 2,
            "number_of_private_rooms_per_user": 1, "attachments_dirs": ["files"], "total_number_of_attachments": 3})")
                                     << "No rooms containing text messages" << 3 << 1 << 0 << 0 << 0;
        // After the swap the bounds are 2 to 3, which the loop at the end of mends() checks. The
        // five users are the one portrait's name used five times.
        QTest::newRow("max below min") << QByteArray(R"({"characters_dirs": ["one_portrait"], "total_number_of_users": 5,
            "public_room_names_dirs": ["names"], "total_number_of_public_rooms": 4,
            "min_users_in_public_room": 3, "max_users_in_public_room": 2})")
                                       << "max_users_in_public_room 2 is below min_users_in_public_room 3; the two are swapped"
                                       << 6 << 0 << 4 << 0 << 0;
        QTest::newRow("negative totals") << QByteArray(R"({"characters_dirs": ["one_portrait"], "total_number_of_users": -5,
            "number_of_private_rooms_per_user": -1, "public_room_names_dirs": ["names"],
            "total_number_of_public_rooms": -3, "min_users_in_public_room": 1, "max_users_in_public_room": 1,
            "texts_dirs": ["texts"], "total_number_of_text_messages": -1, "attachments_dirs": ["files"],
            "total_number_of_attachments": -2})") << "" << 1 << 0 << 0 << 0 << 0;
        // Thirty users and the administrator are 31, and 31 × 30 / 2 = 465 pairs. Wanting 30 rooms
        // each asks for every pair there is, so the drawing has to reach the last one without
        // repeating any.
        QTest::newRow("every pair") << QByteArray(R"({"characters_dirs": ["one_portrait"], "total_number_of_users": 30,
            "number_of_private_rooms_per_user": 30})") << "Found 31 users; 465 pairs drawn" << 31 << 465 << 0 << 0 << 0;
    }
    void mends()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, line);
        QFETCH(int, users);
        QFETCH(int, privateRooms);
        QFETCH(int, publicRooms);
        QFETCH(int, messages);
        QFETCH(int, attachments);
        bool done = false;
        const QString output = runFiller(config(json), &done);
        QVERIFY2(done, qPrintable(output));
        QVERIFY2(output.contains(line), qPrintable(output));
        const QString db = databasePath();
        QCOMPARE(count(db, QStringLiteral("SELECT count(*) FROM USER")), users);
        QCOMPARE(count(db, QStringLiteral("SELECT count(*) FROM ROOM WHERE ROOM_TYPE = 0")), privateRooms);
        QCOMPARE(count(db, QStringLiteral("SELECT count(*) FROM ROOM WHERE ROOM_TYPE = 1")), publicRooms);
        QCOMPARE(count(db, QStringLiteral("SELECT count(*) FROM TEXT_MESSAGE")), messages);
        QCOMPARE(count(db, QStringLiteral("SELECT count(*) FROM ATTACHMENT")), attachments);
        // With nothing to store, not even the folder is made.
        if (attachments == 0)
            QVERIFY(!QFileInfo::exists(storageDir() + QStringLiteral("/attachments")));
        // Members stay within the (swapped) bounds.
        for (const QStringList& row : sqliteRows(db, QStringLiteral("SELECT count(*) FROM ROOM r JOIN USER_TO_ROOM_RELATION m "
                                                                    "ON m.ROOM_ID = r.ROOM_ID WHERE r.ROOM_TYPE = 1 "
                                                                    "GROUP BY r.ROOM_ID")))
            QVERIFY(row.value(0).toInt() >= 2 && row.value(0).toInt() <= 3);
    }

    // Judges the responsiveness from the log alone: the reported freezes of the event loop, and
    // the time between progress lines of the text message stage. The large total is there to make
    // the stage long enough to be divided.
    void manyMessagesKeepTheLoopServing()
    {
        const QString path = config(R"({"characters_dirs": ["one_portrait"], "total_number_of_users": 20,
            "number_of_private_rooms_per_user": 3, "public_room_names_dirs": ["names"], "total_number_of_public_rooms": 4,
            "min_users_in_public_room": 2, "max_users_in_public_room": 10, "texts_dirs": ["texts"],
            "total_number_of_text_messages": 20000})");
        bool done = false;
        const QString output = runFiller(path, &done);
        // Only the end of the output is shown on failure, as the whole log of such a run would
        // bury the cause.
        QVERIFY2(done, qPrintable(output.right(3000)));
        QCOMPARE(count(databasePath(), QStringLiteral("SELECT count(*) FROM TEXT_MESSAGE")), 20000);

        const QStringList lines = output.split(u'\n');
        qsizetype stageStart = -1;
        qsizetype stageEnd = -1;
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (lines[i].contains(QLatin1String("### Creating text messages...")))
                stageStart = i;
            // Each stage ends with this same text, so only the first one after the start of the
            // stage belongs to it.
            if (stageStart >= 0 && stageEnd < 0 && lines[i].contains(QLatin1String(" - Done.")))
                stageEnd = i;
        }
        QVERIFY(stageStart >= 0 && stageEnd > stageStart);
        static const QRegularExpression freeze(QStringLiteral("Freeze for (\\d+) millis"));
        // Matches a line such as " - 1234 (6.17%) text messages created; 1200/sec". Naming the
        // items keeps the progress of other stages out.
        static const QRegularExpression progress(QStringLiteral(" - \\d+ \\(\\d+\\.\\d\\d%\\) text messages created; \\d+/sec"));
        qint64 longestFreeze = 0;
        qint64 longestGap = 0;
        int progressLines = 0;
        // Counting begins at the stage's heading, so a late first progress line is measured as a
        // gap too.
        qint64 previous = stampOf(lines[stageStart]);
        // A block is reported when it is over, so the freeze lines after the stage count too.
        for (qsizetype i = stageStart; i < lines.size(); ++i) {
            const QRegularExpressionMatch match = freeze.match(lines[i]);
            if (match.hasMatch())
                longestFreeze = qMax(longestFreeze, match.captured(1).toLongLong());
            // The end of the stage closes the last gap but is not counted as a progress line.
            if (i <= stageEnd && (progress.match(lines[i]).hasMatch() || i == stageEnd)) {
                const qint64 stamp = stampOf(lines[i]);
                // A run across midnight starts the day's count again.
                if (stamp >= previous)
                    longestGap = qMax(longestGap, stamp - previous);
                // Moved on even when the gap was skipped. Across midnight 86399500 may be followed
                // by 400: that gap is left out, and the next one is counted from 400.
                previous = stamp;
                progressLines += i == stageEnd ? 0 : 1;
            }
        }
        qInfo() << "longest freeze" << longestFreeze << "ms, longest gap between progress lines" << longestGap << "ms,"
                << progressLines << "progress lines";
        // A slice ends once its second is used up, and logs its progress then. The bounds leave
        // room for a loaded machine (a slice's last item still finishes): unsliced, the stage
        // would block for its whole run.
        QVERIFY2(longestFreeze <= 4000, qPrintable(QString::number(longestFreeze)));
        // With no freeze line in the log the longest freeze stays 0 and passes. This check still
        // catches a stage that logs nothing until its end, because the gap then spans the whole
        // stage.
        QVERIFY2(longestGap <= 4000, qPrintable(QString::number(longestGap)));
    }
};

// The class is declared with Q_OBJECT in a .cpp file, so the moc output has to be included below
// it, where the class is fully known.
KORVEL_TEST_CLASS(tst_TestDataFillerRuns)
#include "tst_testdatafillerruns.moc"
