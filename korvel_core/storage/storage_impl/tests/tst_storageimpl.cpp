// StorageImpl as the server builds it: the file, its folder, the connection and the schema.

#include <test_support/TestMain.h>

#include "StorageTestSupport.h"
#include "V8Database.h"

#include <storage/StorageException.h>
#include <storage_impl/StorageImpl.h>

#include <QFile>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QSqlDatabase>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using storage_test::OtherConnection;

namespace
{
// Builds StorageImpl on paths in temporary folders and checks what it leaves behind: exceptions,
// the Qt connection named after the path, file modes and the journal mode. A slot whose name ends
// in _data feeds rows to the slot of the same name. Most checks run in this process, but the
// closing of leftover modes is checked by starting a child program and reading its output. Both
// ways expect the warning that changedLine() spells out.
const QString FileName = QStringLiteral("korvel_server_database_v9.db");

// Gives -1 when the path cannot be examined. No expected mode equals that, so a missing file fails
// the comparison.
int modeOf(const QString& path)
{
    struct stat status = {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return -1;
    // The mask drops the file type and keeps the permission, setuid, setgid and sticky bits, so a
    // stray special bit also fails a check for 0600.
    return int(status.st_mode & 07777);
}

QString changedLine(const QString& path, int from, int to)
{
    // The octal digits come without a prefix: 0640 arrives as "640" and the text supplies the
    // leading 0. All values go into one arg() call, so a percent sign in the path is not taken for
    // a place marker.
    return QStringLiteral("Mode 0%1 of \"%2\" let other users in; changed to 0%3")
        .arg(QString::number(from, 8), path, QString::number(to, 8));
}
}

class tst_StorageImpl : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void constructionFailures_data()
    {
        QTest::addColumn<QString>("relativePath"); // "-" for an empty path
        QTest::addColumn<QString>("what");         // %1 is the temporary folder
        QTest::newRow("empty path") << "-" << "The databaseFilePathName is empty.";
        QTest::newRow("file in the way") << "blocker/sub/" + FileName << "Cannot create folder: %1/blocker/sub";
        QTest::newRow("folder in the way") << "busy" << "Cannot open database: %1/busy";
    }
    void constructionFailures()
    {
        QFETCH(QString, relativePath);
        QFETCH(QString, what);
        QTemporaryDir dir;
        // The plain file makes it impossible to create blocker/sub, and the folder busy cannot be
        // opened as a database file.
        QFile blocker(dir.filePath("blocker"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        QVERIFY(QDir(dir.path()).mkdir("busy"));
        const QString path = relativePath == "-" ? QString() : dir.filePath(relativePath);
        try {
            StorageImpl storage(path, nullptr);
            QFAIL("no exception");
        } catch (const StorageException& exception) {
            QCOMPARE(exception.what(), what.arg(dir.path()));
            QVERIFY2(exception.where().startsWith("StorageImpl::StorageImpl:"), qPrintable(exception.where()));
        }
        QVERIFY(!QSqlDatabase::contains(path)); // a failed build leaves no connection behind
    }

    void newFolderAndFileAreOwnerOnly()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("a/b/" + FileName);
        {
            // The inner block destroys the object before the next check, which needs the
            // connection to be gone.
            StorageImpl storage(path, nullptr);
            QCOMPARE(storage.databaseFilePathName(), path);
            QVERIFY(QSqlDatabase::contains(path)); // the connection is named after the path
        }
        QVERIFY(!QSqlDatabase::contains(path));
        QCOMPARE(modeOf(dir.filePath("a")), 0700);
        QCOMPARE(modeOf(dir.filePath("a/b")), 0700);
        QCOMPARE(modeOf(path), 0600);
        QCOMPARE(modeOf(dir.path()), 0700); // QTemporaryDir's own; an existing level is not touched

        // A mode an older version or a copy left open is closed again on the next open.
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
        // Has to be set before the constructor runs. The test also fails if this exact warning
        // never comes.
        QTest::ignoreMessage(QtWarningMsg, qPrintable(changedLine(path, 0640, 0600)));
        StorageImpl again(path, nullptr);
        QCOMPARE(modeOf(path), 0600);
    }

    // What an older version left readable by other users is owner-only after one start of a
    // fresh process: storage folder, database, version 8 file, lock, log and crash-report folders.
    void startClosesWhatWasLeftOpen_data()
    {
        QTest::addColumn<bool>("convertedBefore");
        QTest::newRow("converted on this start") << false;
        QTest::newRow("converted on an earlier start") << true;
    }

    void startClosesWhatWasLeftOpen()
    {
        QFETCH(bool, convertedBefore);
        QTemporaryDir home;
        const QString storage = home.filePath(QStringLiteral("storage"));
        const QString v8 = storage + QStringLiteral("/korvel_server_database_v8.db");
        const QString v9 = storage + QLatin1Char('/') + FileName;
        const QString lock = v9 + QStringLiteral(".lock");
        const QString logs = home.filePath(QStringLiteral("logs"));
        const QString logFile = logs + QStringLiteral("/2020-01-01-00-00-00.log");
        // Lies under the folder handed to the child as XDG_DATA_HOME, so the child works on this
        // folder and not on the user's real data.
        const QString reports = home.filePath(QStringLiteral("data/startupchild/crash_reports"));
        const QString report = reports + QStringLiteral("/crash-01-01-2020-00-00-00.log");
        QVERIFY(QDir().mkpath(storage) && QDir().mkpath(logs) && QDir().mkpath(reports));
        { storage_test::V8Database database(v8); }
        QStringList open = {storage, v8, logs, logFile, reports, report};
        // In the second row the version 9 database exists before the child starts, so it and its
        // lock join the paths that are opened up. In the first row the child has to create it.
        if (convertedBefore) {
            { StorageImpl earlier(v9, nullptr); }
            open << v9 << lock;
        }
        for (const QString& path : std::as_const(open)) {
            if (!QFileInfo(path).isDir()) {
                QFile file(path);
                // Append creates a file that is missing but keeps the contents of the databases
                // that already exist.
                QVERIFY(file.open(QIODevice::Append));
            }
            QCOMPARE(chmod(QFile::encodeName(path).constData(), QFileInfo(path).isDir() ? 0755 : 0644), 0);
        }

        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
        environment.insert(QStringLiteral("HOME"), home.path());
        child.setProcessEnvironment(environment);
        // Warnings go to stderr, so both channels are merged for the search in the output below.
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QStringLiteral(STARTUP_CHILD_PATH), {storage, logs});
        QVERIFY(child.waitForFinished(30000));
        const QString output = QString::fromUtf8(child.readAll());
        // Comes before the exit code, which means nothing after a crash.
        QCOMPARE(child.exitStatus(), QProcess::NormalExit);
        QVERIFY2(child.exitCode() == 0, qPrintable(output));

        for (const QString& path : std::as_const(open)) {
            const bool folder = QFileInfo(path).isDir();
            QCOMPARE(modeOf(path), folder ? 0700 : 0600);
            QVERIFY2(output.contains(changedLine(path, folder ? 0755 : 0644, folder ? 0700 : 0600)), qPrintable(output));
        }
        // Covers the first row, where this file was not in the list. The lock may be gone by now,
        // but if it stays it must be closed too.
        QCOMPARE(modeOf(v9), 0600);
        QVERIFY(!QFileInfo::exists(lock) || modeOf(lock) == 0600);
    }

    void consoleApplicationKeepsRollbackJournal()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(FileName);
        StorageImpl storage(path, nullptr);
        // Write-ahead logging is recorded in the database file itself, so a second connection
        // would report "wal" if the storage had switched to it.
        QCOMPARE(OtherConnection(path).rows("PRAGMA journal_mode"), (QList<QStringList>{{"delete"}}));
    }
};

KORVEL_TEST_CLASS(tst_StorageImpl)
#include "tst_storageimpl.moc"
