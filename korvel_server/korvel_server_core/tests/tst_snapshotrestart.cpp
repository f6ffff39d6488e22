// Session snapshots across a restart of the built server program, in a child process on a storage
// folder prepared here and read back with Debian's sqlite3 afterwards: a web snapshot within its
// lifetime is restored under its id, an expired one and one of a type without lifetime are
// dropped, and an orderly quit on SIGTERM leaves the restored session's snapshot stored; of two
// real logins only the web session is stored, the desktop one never.

#include "TestServerCertificate.h"
#include "TlsTestPeer.h"

#include <client_server_protocol/src/ConnectionMessages.h>
#include <engine/Engine.h>
#include <engine/ServerPropertyEngine.h>
#include <engine/UserEngine.h>
#include <engine/UserSessionSnapshotEngine.h>
#include <persistent_data_entities/PasswordHash.h>
#include <persistent_data_entities/SelfSignedSslCertificateOptions.h>
#include <persistent_data_entities/User.h>
#include <persistent_data_entities/UserSessionSnapshot.h>
#include <storage/StorageCache.h>
#include <storage_cache/createStorageCache.h>
#include <storage_impl/StorageImpl.h>

#include <test_support/TestMain.h>

#include <QDateTime>
#include <QDeadlineTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <vector>

namespace
{
// Name of the database file inside the storage folder. The tests open this path themselves and
// hand only the folder to the program, so both sides must agree on it for the prepared rows to be
// found.
const QString kDatabaseName = QStringLiteral("korvel_server_database_v9.db");

// Opens the storage directly, without the server program. The caller owns the engine and lets it
// go out of scope before the program is started on the same file.
std::unique_ptr<Engine> openEngine(const QString& database)
{
    return std::unique_ptr<Engine>(Engine::create(createStorageCache(new StorageImpl(database, nullptr), nullptr), nullptr));
}

// The program on the folder, once its listener is bound; the bound port through `port`.
bool startProgram(QProcess& program, const QString& storage, QByteArray& output, quint16* port = nullptr)
{
    // Both output channels arrive through readAll(), so it does not matter which one the program
    // logs to.
    program.setProcessChannelMode(QProcess::MergedChannels);
    // Port 0 lets the system pick a free port, so runs cannot collide on a fixed one; the real
    // number has to be read from the log.
    program.start(QStringLiteral(KORVEL_SERVER_APP_PATH),
                  {QStringLiteral("--listen"), QStringLiteral("127.0.0.1:0"), QStringLiteral("--storage-dir"), storage});
    if (!program.waitForStarted())
        return false;
    static const QRegularExpression bound(QStringLiteral("Successfully bound to 127\\.0\\.0\\.1:(\\d+)\\."));
    const QDeadlineTimer patience(120000);
    // Ends early when the program exits, so a failed start does not use up the whole 120 seconds.
    while (!patience.hasExpired() && program.state() == QProcess::Running) {
        program.waitForReadyRead(100);
        // Appended rather than replaced, because the awaited line can be split over two reads. It
        // also leaves the caller the full log for its failure message.
        output += program.readAll();
        const QRegularExpressionMatch match = bound.match(QString::fromUtf8(output));
        if (match.hasMatch()) {
            if (port)
                *port = quint16(match.captured(1).toUInt());
            return true;
        }
    }
    // Reached when the program has ended or the time is up without a bound listener.
    return false;
}

// Returns the stored session ids as text, one per row. A failed sqlite3 run also gives an empty
// list, which cannot pass for the single id the callers expect.
QStringList snapshotRows(const QString& database)
{
    QProcess sqlite;
    sqlite.start(QStringLiteral("sqlite3"), {database, QStringLiteral("SELECT USER_SESSION_ID FROM USER_SESSION_SNAPSHOT")});
    sqlite.waitForFinished(60000);
    const QString text = QString::fromUtf8(sqlite.readAllStandardOutput()).trimmed();
    // Splitting an empty text would give one empty string, which would look like a row.
    return text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
}

// Builds a snapshot for user 1, the id under which the first test creates its user. The type
// defaults to web but can be replaced to get a session without a lifetime.
UserSessionSnapshot webSnapshot(const QByteArray& id, qint64 lastAccessed, ClientType type = ClientType::Web)
{
    return UserSessionSnapshot(id, 1, UserSessionSnapshotProperties(type, QString(), QString(), {}, false), lastAccessed);
}
}

// The tests need the built program: without KORVEL_SERVER_APP_PATH the class compiles with no test
// in it.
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
        // Taken before the program starts, so an access time written by the restart is at least
        // this value, while the one seeded for the kept session lies 1000000 ms below it.
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        {
            std::unique_ptr<Engine> engine(Engine::create(createStorageCache(new StorageImpl(database, nullptr), nullptr), nullptr));
            engine->serverPropertyEngine()->setSelfSignedSslCertificateOptions(testSelfSignedCertificate());
            engine->userEngine()->createUser(
                User(1, QStringLiteral("alice"), QStringLiteral("hash"), UserStatus::Active, false, UserProperties(), 1, 1));
            UserSessionSnapshotEngine* snapshots = engine->userSessionSnapshotEngine();
            // 1000 seconds old against the timeout of 1800 passed below, so 800 seconds remain.
            snapshots->saveUserSessionSnapshot(webSnapshot(kept, now - 1000 * 1000));
            // 2000 seconds old, 200 past the timeout.
            snapshots->saveUserSessionSnapshot(webSnapshot(QByteArray(32, 'o'), now - 2000 * 1000));
            // Accessed just now, so age cannot be the reason this one is dropped, only its type.
            snapshots->saveUserSessionSnapshot(webSnapshot(QByteArray(32, 'w'), now, ClientType::Windows));
            // Waits with the event loop running, before the engine is destroyed.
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
        // Waits for the summary without its number, so a wrong count fails at once in the check
        // below, with the log, instead of running into the deadline.
        while (!output.contains("UserSession-s restored from UserSessionSnapshot-s.") && !patience.hasExpired()
               && program.state() == QProcess::Running) {
            program.waitForReadyRead(100);
            output += program.readAll();
        }
        QVERIFY2(output.contains("1 UserSession-s restored from UserSessionSnapshot-s."), output.constData());
        // Relies on this line being logged before the summary that ended the loop.
        QVERIFY2(output.contains("Timeout is not defined, consider the UserSessionSnapshot expired"), output.constData());

        program.terminate();
        QVERIFY(program.waitForFinished(60000));
        output += program.readAll();
        // A process killed by the signal itself would report CrashExit, so this shows that the
        // program handled SIGTERM.
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QVERIFY2(program.exitCode() == 0, output.constData());

        QProcess sqlite;
        sqlite.start(QStringLiteral("sqlite3"),
                     {database, QStringLiteral("SELECT USER_SESSION_ID || ' ' || LAST_ACCESSED_BY_CLIENT_UTC_MILLIS "
                                               "FROM USER_SESSION_SNAPSHOT")});
        QVERIFY(sqlite.waitForFinished(60000));
        // Empty output still splits into one empty row; the field count below is what catches a
        // missing snapshot.
        const QList<QByteArray> rows = sqlite.readAllStandardOutput().trimmed().split('\n');
        QCOMPARE(rows.size(), 1);
        const QList<QByteArray> fields = rows.first().split(' ');
        QCOMPARE(fields.size(), 2);
        QCOMPARE(fields[0], kept.toHex());
        // Restored with a full new lifetime: its last access is the restart.
        QVERIFY(fields[1].toLongLong() >= now);
    }

    void onlyPreservableLoginsAreStored()
    {
        QTemporaryDir storage;
        QVERIFY(storage.isValid());
        const QString database = storage.filePath(kDatabaseName);
        // A first run seeds the folder; the clients trust the certificate it presents.
        QVERIFY(storeTestSelfSignedCertificate(storage.path()));
        {
            QProcess first;
            QByteArray output;
            QVERIFY2(startProgram(first, storage.path(), output), output.constData());
            // The first run has to be over before the engine opens its database.
            first.terminate();
            QVERIFY(first.waitForFinished(60000));
        }
        QSslCertificate certificate;
        {
            std::unique_ptr<Engine> engine = openEngine(database);
            certificate = QSslCertificate(engine->serverPropertyEngine()->selfSignedSslCertificateOptions().caCertificateInPem());
            // The password is stored hashed, while the clients below log in with the plain "pw".
            engine->userEngine()->createUser(User(900, QStringLiteral("carol"), PasswordHash::make(QStringLiteral("pw")),
                                                  UserStatus::Active, false, UserProperties(), 1, 1));
            QTest::qWait(20);
        }
        // Unreadable PEM gives a null certificate; stopping here keeps that apart from a failed
        // TLS connection.
        QVERIFY(!certificate.isNull());

        QProcess program;
        QByteArray output;
        quint16 port = 0;
        QVERIFY2(startProgram(program, storage.path(), output, &port), output.constData());
        QByteArray webSessionId;
        // Keeps the sockets open past the loop, so both clients are still connected when the
        // program is told to quit.
        std::vector<std::unique_ptr<QSslSocket>> clients;
        // The desktop login is answered before the web one starts, so a row stored for it would
        // show up next to the web row.
        for (ClientType type : {ClientType::Windows, ClientType::Web}) {
            auto client = connectTlsClient(port, certificate);
            QVERIFY(client);
            client->write(frameOf(client_server_protocol::HandshakeRequest(1, 21, HostPort(), {1})));
            client->write(frameOf(client_server_protocol::LoginRequest(2, QStringLiteral("carol"), QStringLiteral("pw"), type,
                                                                       QString(), false)));
            QByteArray buffer;
            QByteArray sessionId;
            // Other messages may come before the login response, so up to ten reads are made; the
            // buffer outlives each read and is handed to the next.
            for (int i = 0; i < 10 && sessionId.isEmpty(); ++i) {
                for (const QByteArray& envelope : readEnvelopes(client.get(), buffer, 1)) {
                    std::unique_ptr<client_server_protocol::NetworkMessage> message(
                        client_server_protocol::NetworkMessage::createFromByteArray(envelope));
                    // The type check is what makes the cast below valid; an envelope that gives no
                    // message is skipped.
                    if (message && message->type() == client_server_protocol::NetworkMessageType::LoginResponse)
                        sessionId = static_cast<const client_server_protocol::LoginResponse&>(*message).userSessionId();
                }
            }
            // Also fails when no login response came, as the id is then still empty.
            QCOMPARE(sessionId.size(), 32);
            if (type == ClientType::Web)
                webSessionId = sessionId;
            clients.push_back(std::move(client));
        }
        // The storage writes at the end of the program's turn.
        QTRY_COMPARE_WITH_TIMEOUT(snapshotRows(database), QStringList{QString::fromLatin1(webSessionId.toHex())}, 30000);
        program.terminate();
        QVERIFY(program.waitForFinished(60000));
        output += program.readAll();
        // Orderly also with clients still connected.
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
        // Checked again after the exit: quitting must neither remove the web row nor add one for
        // the desktop session.
        QCOMPARE(snapshotRows(database), QStringList{QString::fromLatin1(webSessionId.toHex())});
    }
#endif
};

KORVEL_TEST_CLASS(tst_SnapshotRestart)
#include "tst_snapshotrestart.moc"
