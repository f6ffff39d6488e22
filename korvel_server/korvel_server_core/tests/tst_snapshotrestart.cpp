// Session snapshots across a restart of the built server program, in a child process on a storage
// folder prepared here and read back with Debian's sqlite3 afterwards: a web snapshot within its
// lifetime is restored under its id, an expired one and one of a type without lifetime are
// dropped, and an orderly quit on SIGTERM leaves the restored session's snapshot stored.

#include <engine/Engine.h>
#include <engine/UserEngine.h>
#include <engine/UserSessionSnapshotEngine.h>
#include <persistent_data_entities/User.h>
#include <persistent_data_entities/UserSessionSnapshot.h>
#include <storage/StorageCache.h>
#include <storage_cache/createStorageCache.h>
#include <storage_impl/StorageImpl.h>

#include <test_support/TestMain.h>

#include <QDateTime>
#include <QDeadlineTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace
{
const QString kDatabaseName = QStringLiteral("korvel_server_database_v9.db");

UserSessionSnapshot webSnapshot(const QByteArray& id, qint64 lastAccessed, ClientType type = ClientType::Web)
{
    return UserSessionSnapshot(id, 1, UserSessionSnapshotProperties(type, QString(), QString(), {}, false), lastAccessed);
}
}

class tst_SnapshotRestart : public QObject
{
    Q_OBJECT

private Q_SLOTS:
#ifdef KORVEL_SERVER_APP_PATH
    void snapshotsSurviveARestartOfTheProgram()
    {
        QTemporaryDir storage;
        QVERIFY(storage.isValid());
        const QString database = storage.filePath(kDatabaseName);
        const QByteArray kept(32, 'k');
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        {
            std::unique_ptr<Engine> engine(Engine::create(createStorageCache(new StorageImpl(database, nullptr), nullptr), nullptr));
            engine->userEngine()->createUser(
                User(1, QStringLiteral("alice"), QStringLiteral("hash"), UserStatus::Active, false, UserProperties(), 1, 1));
            UserSessionSnapshotEngine* snapshots = engine->userSessionSnapshotEngine();
            snapshots->saveUserSessionSnapshot(webSnapshot(kept, now - 1000 * 1000));
            snapshots->saveUserSessionSnapshot(webSnapshot(QByteArray(32, 'o'), now - 2000 * 1000));
            snapshots->saveUserSessionSnapshot(webSnapshot(QByteArray(32, 'w'), now, ClientType::Windows));
            QTest::qWait(20); // the batch commit
        }

        QProcess program;
        program.setProcessChannelMode(QProcess::MergedChannels);
        program.start(QStringLiteral(KORVEL_SERVER_APP_PATH),
                      {QStringLiteral("--listen"), QStringLiteral("127.0.0.1:0"), QStringLiteral("--storage-dir"),
                       storage.path(), QStringLiteral("--web-api-session-timeout"), QStringLiteral("1800")});
        QVERIFY(program.waitForStarted());
        QByteArray output;
        const QDeadlineTimer patience(120000);
        while (!output.contains("UserSession-s restored from UserSessionSnapshot-s.") && !patience.hasExpired()
               && program.state() == QProcess::Running) {
            program.waitForReadyRead(100);
            output += program.readAll();
        }
        QVERIFY2(output.contains("1 UserSession-s restored from UserSessionSnapshot-s."), output.constData());
        QVERIFY2(output.contains("Timeout is not defined, consider the UserSessionSnapshot expired"), output.constData());

        program.terminate();
        QVERIFY(program.waitForFinished(60000));
        output += program.readAll();
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QVERIFY2(program.exitCode() == 0, output.constData());

        QProcess sqlite;
        sqlite.start(QStringLiteral("sqlite3"),
                     {database, QStringLiteral("SELECT USER_SESSION_ID || ' ' || LAST_ACCESSED_BY_CLIENT_UTC_MILLIS "
                                               "FROM USER_SESSION_SNAPSHOT")});
        QVERIFY(sqlite.waitForFinished(60000));
        const QList<QByteArray> rows = sqlite.readAllStandardOutput().trimmed().split('\n');
        QCOMPARE(rows.size(), 1);
        const QList<QByteArray> fields = rows.first().split(' ');
        QCOMPARE(fields.size(), 2);
        QCOMPARE(fields[0], kept.toHex());
        // Restored with a full new lifetime: its last access is the restart.
        QVERIFY(fields[1].toLongLong() >= now);
    }
#endif
};

KORVEL_TEST_CLASS(tst_SnapshotRestart)
#include "tst_snapshotrestart.moc"
