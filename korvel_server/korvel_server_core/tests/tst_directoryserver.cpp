// The directory session, the user synchronisation and the synchronizer against a throw-away
// slapd (plain and TLS, with a test CA), on the real storage cache and engine over SQLite; a
// scripted peer on a loopback port for what slapd will not do (stay silent, drop mid-search).

#include <test_support/TestMain.h>

#include "LdapServerReplies.h"
#include "Slapd.h"

#include <korvel_server_core/directory_sync/DirectoryServerSession.h>
#include <korvel_server_core/directory_sync/DirectoryServerSynchronizer.h>
#include <korvel_server_core/directory_sync/DirectoryServerUserSynchronizerUtil.h>

#include <test_support/LogCapture.h>

#include <engine/Engine.h>
#include <engine/EngineEvents.h>
#include <engine/ServerPropertyEngine.h>
#include <engine/UserEngine.h>
#include <engine/UserPictureEngine.h>
#include <ldap/LdapClient.h>
#include <persistent_data_entities/DirectoryServerOptions.h>
#include <persistent_data_entities/User.h>
#include <persistent_data_entities/UserPicture.h>
#include <persistent_data_entities/UserPictureProperties.h>
#include <persistent_data_entities/UserSet.h>
#include <qtaux_core/prime/GreenTimer.h>
#include <qtaux_network/CaCertificateLoader.h>
#include <storage/StorageCache.h>
#include <storage_cache/createStorageCache.h>
#include <storage_impl/StorageImpl.h>

#include <QProcess>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace
{
// File-scope constants are initialised in the order written, so this one must stay above the DNs
// built from it.
const QString Suffix = QLatin1String(Slapd::Suffix);
const QString RootDn = QLatin1String(Slapd::AdminDn);
const QString RootPassword = QLatin1String(Slapd::AdminPassword);
const QString LimitedDn = QStringLiteral("cn=limited,") + Suffix;
// slapd applies the first access rule that matches. This DN therefore gets nothing for an
// inetOrgPerson, while others fall through to read. The root DN is bound by neither the access
// rules nor the size limit.
const QString NoReadDn = QStringLiteral("cn=noread,") + Suffix;
const QString ServicePassword = QStringLiteral("service");

// A size limit for one administrator, and one that sees no person at all; users' passwords are
// there only to bind with.
const QByteArray AccessConfig = QStringLiteral(
    "limits dn.exact=\"%1\" size=5\n"
    "access to attrs=userPassword by anonymous auth by * none\n"
    "access to filter=(objectClass=inetOrgPerson) by dn.exact=\"%2\" none by * read\n"
    "access to * by * read\n").arg(LimitedDn, NoReadDn).toUtf8();

// QDebug prints a QString in double quotes, and the expected log lines have to carry them as well.
QString quoted(const QString& text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}

QByteArray person(const QString& uid, const QString& ou, const QString& extra = {})
{
    // The last newline leaves the blank line that ends an LDIF record, so extra must be empty or
    // end with a newline itself. The name is used as given in DN, uid, cn and sn, which lets tests
    // check what is lower-cased later.
    return QStringLiteral("dn: uid=%1,%2\nobjectClass: inetOrgPerson\nuid: %1\ncn: %1\nsn: Sn-%1\n%3\n")
        .arg(uid, ou, extra)
        .toUtf8();
}

QByteArray organizationalUnit(const QString& dn)
{
    // The naming attribute must also appear in the entry, so its value is cut out of the DN:
    // "ou=a,ou=dup,..." gives "ou=a" at the first comma and "a" after the equals sign.
    return QStringLiteral("dn: %1\nobjectClass: organizationalUnit\nou: %2\n\n")
        .arg(dn, dn.section(QLatin1Char(','), 0, 0).section(QLatin1Char('='), 1))
        .toUtf8();
}

// The default interval of 600000 ms is ten minutes, far longer than a test runs, so a second run
// comes from an explicit call or a change of options and not from the timer.
DirectoryServerOptions directoryOptions(quint16 port, bool tls, const QString& baseDn, const QString& adminDn = RootDn,
                                        const QString& adminPassword = RootPassword, bool isUserSyncEnabled = true,
                                        qint64 intervalMillis = 600000)
{
    return DirectoryServerOptions(true, HostPort(QStringLiteral("127.0.0.1"), port), tls, adminDn, adminPassword, baseDn,
                                  QStringLiteral("uid"), isUserSyncEnabled, intervalMillis,
                                  DirectoryFieldMapping::defaultMapping());
}

// The engine over the storage cache over SQLite in a folder of its own; the event names it
// announced since the last take.
class EngineOnDisk
{
public:
    EngineOnDisk() : m_path(m_dir.filePath(QStringLiteral("korvel.db")))
    {
        m_storage = createStorageCache(new StorageImpl(m_path, nullptr), nullptr);
        m_engine.reset(Engine::create(m_storage, nullptr));
        // The lambda holds this object's address, so the object must stay where it was built. With
        // the engine as context the connection ends together with the engine.
        QObject::connect(m_engine.get(), &Engine::engineEvent, m_engine.get(),
                         [this](const EngineEvent& event) { m_events.append(event.type().name()); });
    }

    Engine* engine() { return m_engine.get(); }
    Storage* storage() { return m_storage; }
    // Lets a test read the database from outside the engine, with the sqlite3 tool.
    const QString& path() const { return m_path; }
    User user(const QString& name) { return m_engine->userEngine()->findUserByUserName(name); }
    // Taking empties the list, so a check sees what happened since the previous take and nothing
    // older.
    QStringList takeEvents() { return std::exchange(m_events, {}); }

private:
    // Declared first because m_path is built from it, and because the folder must outlast the
    // engine that has its database there.
    QTemporaryDir m_dir;
    QString m_path;
    Storage* m_storage = nullptr;
    std::unique_ptr<Engine> m_engine;
    QStringList m_events;
};

// A synchronizer whose first-turn run has passed (nothing was enabled then).
std::unique_ptr<DirectoryServerSynchronizer> idleSynchronizer(Engine* engine)
{
    // Call this before directory options are stored. The synchronizer makes a first run by itself;
    // had options been there, that run would do the work the test means to trigger.
    auto synchronizer = std::make_unique<DirectoryServerSynchronizer>(engine, nullptr);
    // Two GreenTimer children are taken as the sign that the first run is over. A time-out is
    // merely logged, and the test goes on to its own checks.
    if (!QTest::qWaitFor([&] { return synchronizer->findChildren<GreenTimer*>().size() == 2; }, 5000))
        qWarning() << "the first run did not come";
    return synchronizer;
}

// The condition is met at once if no run has begun, so call this after something that starts one
// before returning, such as a change of options or synchronize().
bool waitForRunEnd(const DirectoryServerSynchronizer& synchronizer)
{
    return QTest::qWaitFor([&] { return !synchronizer.isRunInProgress(); }, 20000);
}

// Other lines of the same level, for instance from the storage or the LDAP client, are left out so
// that a test can compare exact lists.
QStringList texts(const LogCapture& log, QtMsgType type, const QString& start)
{
    QStringList lines;
    for (const QString& text : log.texts(type)) {
        if (text.startsWith(start))
            lines.append(text);
    }
    return lines;
}

// A separate process sees just what has been committed to the file, not what the engine holds in
// memory. Failure is returned as text, so callers must check that the result is a real row.
QByteArray sqlite3(const QString& path, const QString& sql)
{
    QProcess process;
    process.start(QStringLiteral("sqlite3"), {path, sql});
    if (!process.waitForFinished(10000) || process.exitCode() != 0)
        return "sqlite3 failed: " + process.readAllStandardError();
    return process.readAllStandardOutput();
}

QByteArray bindSuccess()
{
    // LDAP pairs answers with requests by message id. The bind is the client's first request on
    // the connection, hence id 1, and 0x61 is the protocol's tag for a bind response.
    return ldapResponse(1, 0x61, ldapSuccess());
}

// A directory on a loopback port that answers the bind (or not) and then, on the search, stays
// silent or drops the connection.
class ScriptedDirectory : public QObject
{
public:
    // Silent never answers, not even the bind. The other two answer the bind and differ in what
    // the search meets: no reply, or a closed connection.
    enum Script { Silent, BindThenSilent, BindThenDrop };

    explicit ScriptedDirectory(Script script) : m_script(script)
    {
        m_server.listen(QHostAddress::LocalHost, 0);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            QTcpSocket* socket = m_server.nextPendingConnection();
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
                // The bytes are discarded unparsed and each arrival counts as one request. This
                // works because the client waits for the bind answer before it sends the search.
                socket->readAll();
                if (m_script == Silent)
                    return;
                // The count belongs to the peer and not to the connection, so one peer answers a
                // single bind and serves one run.
                if (++m_requests == 1)
                    socket->write(bindSuccess());
                else if (m_script == BindThenDrop)
                    socket->disconnectFromHost();
            });
        });
    }
    quint16 port() const { return m_server.serverPort(); }

private:
    Script m_script;
    QTcpServer m_server;
    int m_requests = 0;
};
}

// One slapd serves the whole class. The tests stay apart by working under organizational units of
// their own and, where they need an engine, by starting from a fresh EngineOnDisk.
class tst_DirectoryServer : public QObject
{
    Q_OBJECT

private:
    // Declared before m_slapd, so the folder is still there while the server using it is
    // destroyed.
    QTemporaryDir m_folder;
    Slapd m_slapd;

    bool addUsers(const QString& ou, const QStringList& uids)
    {
        // The unit comes first in the LDIF, since an entry can't be added before its parent
        // exists.
        QByteArray ldif = organizationalUnit(ou);
        for (const QString& uid : uids)
            ldif += person(uid, ou);
        return m_slapd.add(ldif);
    }
    bool removeUsers(const QString& ou, const QStringList& uids)
    {
        QByteArray ldif;
        // These are change records, sent through the same call as additions. An empty list gives
        // empty LDIF, which the guard rows with nothing removed rely on being accepted.
        for (const QString& uid : uids)
            ldif += QStringLiteral("dn: uid=%1,%2\nchangetype: delete\n\n").arg(uid, ou).toUtf8();
        return m_slapd.add(ldif);
    }
    DirectoryServerOptions plainOptions(const QString& baseDn, const QString& adminDn = RootDn,
                                        const QString& adminPassword = RootPassword)
    {
        return directoryOptions(m_slapd.ldapPort(), false, baseDn, adminDn, adminPassword);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_folder.isValid());
        QVERIFY(m_slapd.start(m_folder.path(), AccessConfig));
        // Both accounts are of class person, not inetOrgPerson, so the access rule that hides
        // people does not apply to these entries themselves. They share one password.
        QVERIFY(m_slapd.add(QStringLiteral("dn: %1\nobjectClass: person\ncn: limited\nsn: limited\nuserPassword: %3\n\n"
                                           "dn: %2\nobjectClass: person\ncn: noread\nsn: noread\nuserPassword: %3\n")
                                .arg(LimitedDn, NoReadDn, ServicePassword)
                                .toUtf8()));
        // Must come before the first TLS session, as the test CA is known to no system store.
        CaCertificateLoader::loadExtraCaCertificates({m_slapd.caCertificateFile()});
    }

    void session_data()
    {
        QTest::addColumn<bool>("tls");
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("password");
        // The client states in the order announced, as numbers. A good bind passes 1 and ends in
        // 2, a refused one ends in 3, and a connection that fails before the bind announces 4
        // alone.
        QTest::addColumn<QList<int>>("states");
        // Beginnings of the expected log lines, not whole lines, so a row need not repeat the
        // server's own wording after the LDAP result code.
        QTest::addColumn<QStringList>("lines");
        // The two spaces are real: one ends the message text and QDebug adds the other before the
        // next value.
        const QString binding = QStringLiteral("Directory Server binding, DN:  ") + quoted(RootDn);
        QTest::newRow("ldap") << false << "127.0.0.1" << RootPassword << QList<int>{1, 2}
                              << QStringList{binding, QStringLiteral("Directory Server binding success, DN:  ") + quoted(RootDn)};
        QTest::newRow("ldaps") << true << "127.0.0.1" << RootPassword << QList<int>{1, 2}
                               << QStringList{binding, QStringLiteral("Directory Server binding success, DN:  ") + quoted(RootDn)};
        // The result is logged ahead of the binding failure, and the comparison below goes by
        // position, so the order of these lines matters.
        QTest::newRow("wrong password")
            << true << "127.0.0.1" << "wrong" << QList<int>{1, 3}
            << QStringList{binding, QStringLiteral("LDAP bind error, result:  \"m_code=InvalidCredentials (49)"),
                           QStringLiteral("Directory Server binding failure, DN:  ") + quoted(RootDn)};
        // The certificate names 127.0.0.1 only.
        QTest::newRow("wrong host name")
            << true << "localhost" << RootPassword << QList<int>{4}
            << QStringList{QStringLiteral("Directory Server communication failure, DN:  ") + quoted(RootDn)};
    }

    void session()
    {
        QFETCH(bool, tls);
        QFETCH(QString, host);
        QFETCH(QString, password);
        QFETCH(QList<int>, states);
        QFETCH(QStringList, lines);
        EngineOnDisk disk;
        const quint16 port = tls ? m_slapd.ldapsPort() : m_slapd.ldapPort();
        DirectoryServerOptions options(false, HostPort(host, port), tls, RootDn, password, Suffix, QStringLiteral("uid"),
                                       false, 0, DirectoryFieldMapping());
        // Stored before the session is built, because the session is handed just the engine, the
        // DN and the password, and finds the address and the TLS choice in the engine.
        disk.engine()->serverPropertyEngine()->setDirectoryServerOptions(options);

        LogCapture log;
        DirectoryServerSession session(disk.engine(), RootDn, password, nullptr);
        QList<int> seen;
        // The session's own handler has run (and bound) by the time an owner hears the change.
        QStringList linesAtOwner;
        // Qt calls slots in the order they were connected, and the session connected its own
        // handler while it was being constructed. This handler therefore plays the part of an
        // owner who hears of the change afterwards.
        connect(session.client(), &LdapClient::stateChanged, this, [&] {
            seen.append(session.client()->state());
            linesAtOwner = log.texts();
        });
        QVERIFY(QTest::qWaitFor([&] { return seen.size() == states.size(); }, 15000));
        QTest::qWait(100); // no second bind, no further state
        QCOMPARE(seen, states);
        QStringList directoryLines;
        for (const QString& text : log.texts()) {
            // Connection messages are filtered out, leaving the session's own lines to be counted
            // and compared one by one.
            if (text.startsWith(QLatin1String("Directory Server")) || text.startsWith(QLatin1String("LDAP bind error")))
                directoryLines.append(text);
        }
        QCOMPARE(directoryLines.size(), lines.size());
        for (int i = 0; i < lines.size(); ++i)
            QVERIFY2(directoryLines.at(i).startsWith(lines.at(i)), qPrintable(directoryLines.at(i)));
        // When the last state was announced, the newest line was already the session's.
        QVERIFY(linesAtOwner.last().contains(QLatin1String("Directory Server")));
        // The password must not appear in the log at any level, whether the bind succeeded or
        // failed.
        for (const QString& text : log.texts())
            QVERIFY2(!text.contains(password), qPrintable(text));
        if (!tls)
            QVERIFY(log.texts().contains(QStringLiteral("Connected to:  \"127.0.0.1:%1\"").arg(port)));

        session.setUserAttributes({LdapAttribute(QStringLiteral("uid"), {"jdoe"})});
        QCOMPARE(session.userAttributes().constFirst().name, QStringLiteral("uid"));
    }

    // jdoe is created once with its Info line; the next run writes nothing and logs no change.
    void syncCreatesThenStaysSilent()
    {
        const QString ou = QStringLiteral("ou=create,") + Suffix;
        // The name has capitals and two attributes have several values, so one entry covers
        // lower-casing, a field that takes one value and a field that takes them all.
        QVERIFY(m_slapd.add(organizationalUnit(ou)
                            + person(QStringLiteral("JDoe"), ou,
                                     QStringLiteral("givenName: John\nmail: jdoe@example.com\nmail: other@example.com\n"
                                                    "telephoneNumber: 1\ntelephoneNumber: 2\ntelephoneNumber: 3\n"))));
        EngineOnDisk disk;
        // Created before the options are stored, so the run that follows is started by the change
        // itself.
        auto synchronizer = idleSynchronizer(disk.engine());
        LogCapture log;
        disk.engine()->serverPropertyEngine()->setDirectoryServerOptions(plainOptions(ou));
        QVERIFY(synchronizer->isRunInProgress()); // started by the change itself
        QVERIFY(waitForRunEnd(*synchronizer));
        QCOMPARE(texts(log, QtInfoMsg, QStringLiteral("Creating User")),
                 QStringList{QStringLiteral("Creating User from Directory Server, userName:  \"jdoe\"")});
        // The exact list shows the order, property change first and then the user, and that
        // creation is a single write with no update after it.
        QCOMPARE(disk.takeEvents(), (QStringList{"ServerPropertyChangedEngineEvent", "UserCreatedEngineEvent"}));
        const User jdoe = disk.user(QStringLiteral("jdoe"));
        QVERIFY(!jdoe.isNull());
        QCOMPARE(jdoe.status(), UserStatus::Active);
        QVERIFY(!jdoe.isAdmin());
        // This mark separates directory users from local ones; localAdminNotTakenOver shows what
        // happens to an account without it.
        QVERIFY(jdoe.properties().isUserFromDirectoryServer());
        QCOMPARE(jdoe.properties().firstName(), QStringLiteral("John"));
        // Just the user name is lower-cased; other attribute values keep their case.
        QCOMPARE(jdoe.properties().lastName(), QStringLiteral("Sn-JDoe"));
        // The entry has two mail values and the first is kept, while all three telephone numbers
        // are.
        QCOMPARE(jdoe.properties().emailAddresses(), QStringList{QStringLiteral("jdoe@example.com")});
        QCOMPARE(jdoe.properties().phoneNumbers(), (QStringList{"1", "2", "3"}));
        // No password matches it until the first directory login.
        QVERIFY(QRegularExpression(QStringLiteral("^![0-9A-F]{32}$")).match(jdoe.passwordHash()).hasMatch());

        synchronizer->synchronize();
        QVERIFY(waitForRunEnd(*synchronizer));
        // An entry that brings nothing new must not be written, or each run would announce an
        // update for each user.
        QCOMPARE(disk.takeEvents(), QStringList());
        // The capture still holds the line from the first run, so one means that the second run
        // added none.
        QCOMPARE(texts(log, QtInfoMsg, QStringLiteral("Creating User")).size(), 1);
        QCOMPARE(log.texts(QtWarningMsg).filter(QStringLiteral("Directory Server synchronization")), QStringList());
        QCOMPARE(disk.user(QStringLiteral("jdoe")), jdoe);
    }

    void duplicateNamesGiveOneUser()
    {
        const QString ou = QStringLiteral("ou=dup,") + Suffix;
        const QString a = QStringLiteral("ou=a,") + ou;
        const QString b = QStringLiteral("ou=b,") + ou;
        // The two entries need different parents: LDAP compares uid without regard to case, so
        // under one unit their DNs would be the same.
        QVERIFY(m_slapd.add(organizationalUnit(ou) + organizationalUnit(a) + organizationalUnit(b)
                            + person(QStringLiteral("JDoe"), a, QStringLiteral("givenName: First\n"))
                            + person(QStringLiteral("jdoe"), b, QStringLiteral("givenName: Second\n"))));
        EngineOnDisk disk;
        auto synchronizer = idleSynchronizer(disk.engine());
        LogCapture log;
        disk.engine()->serverPropertyEngine()->setDirectoryServerOptions(plainOptions(ou));
        QVERIFY(waitForRunEnd(*synchronizer));
        QCOMPARE(texts(log, QtWarningMsg, QStringLiteral("Found duplicate")),
                 QStringList{QStringLiteral(
                     "Found duplicate userName records when synchronizing Directory Users,   probably you have two or "
                     "more Directory Users with different letters case,   Korvel lower-cases all User names, duplicate "
                     "userName :  \"jdoe\"")});
        const UserSet users = disk.engine()->userEngine()->selectAllUsers();
        QCOMPARE(users.list().size(), 1);
        // The entry from ou=a, which was added first, wins; the later one causes the warning and
        // does not overwrite the profile.
        QCOMPARE(users.list().constFirst().properties().firstName(), QStringLiteral("First"));
    }

    // Suspended once with the Info line; later runs leave it (and the other statuses) alone, and
    // its return to the directory does not re-activate it. A name the rules refuse is not created
    // but counts as found.
    void removedEntrySuspendedOnce()
    {
        const QString ou = QStringLiteral("ou=remove,") + Suffix;
        // The space in "john smith" is what the user name rules refuse. It is kept in the
        // directory throughout, next to the three names that become users.
        QVERIFY(addUsers(ou, {"a", "b", "c", "john smith"}));
        EngineOnDisk disk;
        auto synchronizer = idleSynchronizer(disk.engine());
        LogCapture log;
        disk.engine()->serverPropertyEngine()->setDirectoryServerOptions(plainOptions(ou));
        QVERIFY(waitForRunEnd(*synchronizer));
        QCOMPARE(texts(log, QtWarningMsg, QStringLiteral("Can't synchronize")),
                 QStringList{QStringLiteral("Can't synchronize User from Directory Server due to unsupported Korvel "
                                            "user name (validation failure), userName:  \"john smith\"")});
        QCOMPARE(disk.engine()->userEngine()->selectAllUsers().list().size(), 3);
        QVERIFY(disk.user(QStringLiteral("john smith")).isNull());
        // Drops the events of the first run, so that the next check sees the suspension alone.
        disk.takeEvents();

        QVERIFY(removeUsers(ou, {"c"}));
        synchronizer->synchronize();
        QVERIFY(waitForRunEnd(*synchronizer));
        QCOMPARE(texts(log, QtInfoMsg, QStringLiteral("Suspending")),
                 QStringList{QStringLiteral("Suspending User due to not being in Directory Server, userName:  \"c\"")});
        // One event for three users: those still in the directory are not written again.
        QCOMPARE(disk.takeEvents(), QStringList{"UserUpdatedEngineEvent"});
        QCOMPARE(disk.user(QStringLiteral("c")).status(), UserStatus::Suspended);
        QCOMPARE(disk.user(QStringLiteral("a")).status(), UserStatus::Active);

        synchronizer->synchronize();
        QVERIFY(waitForRunEnd(*synchronizer));
        // c is still missing in this run, but an already suspended user is neither reported nor
        // written again.
        QCOMPARE(texts(log, QtInfoMsg, QStringLiteral("Suspending")).size(), 1);
        QCOMPARE(disk.takeEvents(), QStringList());

        QVERIFY(m_slapd.add(person(QStringLiteral("c"), ou)));
        synchronizer->synchronize();
        QVERIFY(waitForRunEnd(*synchronizer));
        // The entry is found again, yet the status is left as it is, so the account has to be
        // re-activated by some other way than the synchronisation.
        QCOMPARE(disk.user(QStringLiteral("c")).status(), UserStatus::Suspended);
        QCOMPARE(disk.takeEvents(), QStringList());
    }

    // Suspension only on a complete list: Success, some name collected, at most 20 % (or 2) of the
    // Active directory users going. The entries received are still written.
    void suspensionGuard_data()
    {
        QTest::addColumn<QString>("adminDn");
        // Empty means the row's own unit, whose name is not known until the test runs.
        QTest::addColumn<QString>("baseDn");
        QTest::addColumn<int>("removed");
        QTest::addColumn<int>("suspended");
        QTest::addColumn<QString>("warning");
        QTest::newRow("1 of 10 removed") << RootDn << QString() << 1 << 1 << QString();
        // Two of ten is exactly 20 %, and the guard speaks of more than 20 %, so both are still
        // suspended.
        QTest::newRow("2 of 10 removed") << RootDn << QString() << 2 << 2 << QString();
        // Five of ten is 50 %, so none is suspended, not even up to the allowed share.
        QTest::newRow("5 of 10 removed") << RootDn << QString() << 5 << 0
                                         << "5 of 10 active Directory Server users are missing, more than 20 %";
        // Nothing was removed here, but the search returns no entry, so without the guard all ten
        // users would look missing.
        QTest::newRow("wrong base DN") << RootDn << QStringLiteral("ou=nowhere,") + Suffix << 0 << 0
                                       << "the search ended with m_code=NoSuchObject (32)";
        // This search ends in success with an empty list, so the result code alone would not stop
        // the suspension.
        QTest::newRow("admin without read rights") << NoReadDn << QString() << 0 << 0
                                                   << "no user name was found in the directory";
        // slapd sends five of the ten entries before it gives up, so the other five would look
        // missing.
        QTest::newRow("size limit") << LimitedDn << QString() << 0 << 0
                                    << "the search ended with m_code=SizeLimitExceeded (4)";
    }

    void suspensionGuard()
    {
        QFETCH(QString, adminDn);
        QFETCH(QString, baseDn);
        QFETCH(int, removed);
        QFETCH(int, suspended);
        QFETCH(QString, warning);
        // The tag's spaces become hyphens, giving for example "ou=guard-5-of-10-removed". Each row
        // needs its own unit because slapd keeps the entries of earlier rows.
        const QString ou = QStringLiteral("ou=guard-%1,").arg(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('-'))
                           + Suffix;
        QStringList uids;
        for (int i = 0; i < 10; ++i)
            uids.append(QStringLiteral("u%1").arg(i));
        QVERIFY(addUsers(ou, uids));
        EngineOnDisk disk;
        auto synchronizer = idleSynchronizer(disk.engine());
        // This run uses the root DN, which sees all entries, so each row starts from ten active
        // users before its own fault is brought in.
        disk.engine()->serverPropertyEngine()->setDirectoryServerOptions(plainOptions(ou));
        QVERIFY(waitForRunEnd(*synchronizer));
        QCOMPARE(disk.engine()->userEngine()->selectAllUsers().list().size(), 10);

        QVERIFY(removeUsers(ou, uids.mid(0, removed)));
        LogCapture log;
        // Cleared before the options are stored again. That call can announce a property change of
        // its own, so the last check counts update events and does not compare the list.
        disk.takeEvents();
        // Each DN is paired with its own password; a failed bind would end the run before the
        // search whose result the row is about.
        disk.engine()->serverPropertyEngine()->setDirectoryServerOptions(
            plainOptions(baseDn.isEmpty() ? ou : baseDn, adminDn, adminDn == RootDn ? RootPassword : ServicePassword));
        synchronizer->synchronize(); // the options may not have changed
        QVERIFY(waitForRunEnd(*synchronizer));
        const QStringList warnings = texts(log, QtWarningMsg, QStringLiteral("Directory Server synchronization"));
        if (warning.isEmpty()) {
            QCOMPARE(warnings, QStringList());
        } else {
            // In rows that do change the options a run has already begun before synchronize() is
            // called, and the warning must still come once.
            QCOMPARE(warnings.size(), 1);
            QVERIFY2(warnings.constFirst().startsWith(QStringLiteral("Directory Server synchronization suspends no user:  \"")
                                                      + warning),
                     qPrintable(warnings.constFirst()));
        }
        QCOMPARE(texts(log, QtInfoMsg, QStringLiteral("Suspending User")).size(), suspended);
        int suspendedNow = 0;
        const UserSet users = disk.engine()->userEngine()->selectAllUsers();
        // The comparison adds 1 or 0 per user. Counting the stored statuses checks the outcome
        // independently of the log.
        for (const User& user : users.list())
            suspendedNow += user.status() == UserStatus::Suspended;
        QCOMPARE(suspendedNow, suspended);
        // No other user may be updated, including in the rows where the guard holds everything
        // back.
        QCOMPARE(disk.takeEvents().count(QStringLiteral("UserUpdatedEngineEvent")), suspended);
    }

    // The size-limited search still creates the users it received.
    void cutShortListStillCreates()
    {
        const QString ou = QStringLiteral("ou=cut,") + Suffix;
        // Seven entries against the limit of five for LimitedDn, so two are never received and
        // five users are expected.
        QVERIFY(addUsers(ou, {"c0", "c1", "c2", "c3", "c4", "c5", "c6"}));
        EngineOnDisk disk;
        auto synchronizer = idleSynchronizer(disk.engine());
        disk.engine()->serverPropertyEngine()->setDirectoryServerOptions(plainOptions(ou, LimitedDn, ServicePassword));
        QVERIFY(waitForRunEnd(*synchronizer));
        QCOMPARE(disk.engine()->userEngine()->selectAllUsers().list().size(), 5);
    }

    // A directory entry named like a local account without the directory mark never takes it
    // over, administrator or not.
    void localAdminNotTakenOver()
    {
        const QString ou = QStringLiteral("ou=takeover,") + Suffix;
        QVERIFY(m_slapd.add(organizationalUnit(ou) + person(QStringLiteral("admin"), ou, QStringLiteral("mail: evil@example.com\n"))
                            + person(QStringLiteral("jdoe"), ou)));
        EngineOnDisk disk;
        UserEngine* users = disk.engine()->userEngine();
        // The properties are empty, so the account lacks the directory mark. The plain text hash
        // and the times of 1 are easy to recognise, and a rewrite by the synchronisation would
        // show against them.
        users->createUser(User(users->nextUserId(), QStringLiteral("admin"), QStringLiteral("stored-hash"),
                               UserStatus::Active, true, UserProperties(), 1, 1));
        QTest::qWait(100); // the turn's batch is committed
        auto synchronizer = idleSynchronizer(disk.engine());
        // hex() turns the binary properties into printable text, so comparing the output covers
        // the whole profile as well as the columns.
        const QString select = QStringLiteral("SELECT USER_NAME, PASSWORD_HASH, ACCOUNT_STATUS, IS_ADMIN, hex(PROPERTIES), "
                                              "LAST_MODIFIED_UTC_MILLIS FROM USER WHERE USER_NAME = 'admin'");
        const QByteArray before = sqlite3(disk.path(), select);
        // Checked on its own because the final comparison would also pass if sqlite3 had failed in
        // the same way both times.
        QVERIFY2(before.startsWith("admin|stored-hash|0|1|"), before.constData());

        LogCapture log;
        disk.engine()->serverPropertyEngine()->setDirectoryServerOptions(plainOptions(ou));
        QVERIFY(waitForRunEnd(*synchronizer));
        QCOMPARE(texts(log, QtWarningMsg, QStringLiteral("Can't synchronize")),
                 QStringList{QStringLiteral("Can't synchronize User from Directory Server: a local user of this name is "
                                            "not from the Directory Server, userName:  \"admin\"")});
        // The refusal concerns one entry; the run goes on and creates the others.
        QVERIFY(!disk.user(QStringLiteral("jdoe")).isNull());
        QTest::qWait(100); // the turn's batch is committed
        QCOMPARE(sqlite3(disk.path(), select), before);
    }

    void dateOfBirth_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<QDate>("date");
        QTest::newRow("ISO 8601") << QByteArray("1980-01-15") << QDate(1980, 1, 15);
        QTest::newRow("RFC 2822") << QByteArray("Tue, 15 Jan 1980 00:00:00 +0000") << QDate(1980, 1, 15);
        QTest::newRow("generalized time") << QByteArray("19800115000000Z") << QDate(1980, 1, 15);
        // A form that is not recognised gives no date instead of a guess, and the user is still
        // written.
        QTest::newRow("day first") << QByteArray("15/01/1980") << QDate();
        QTest::newRow("empty") << QByteArray() << QDate();
    }

    void dateOfBirth()
    {
        QFETCH(QByteArray, value);
        QFETCH(QDate, date);
        EngineOnDisk disk;
        DirectoryFieldMapping mapping;
        mapping.setAttrName(UserPropertyKey::DateOfBirth, QStringLiteral("birthDate"));
        // Nothing contacts a directory in this test: synchronisation is off and no synchronizer
        // exists. The options are stored because the attribute mapping is read from them.
        disk.engine()->serverPropertyEngine()->setDirectoryServerOptions(DirectoryServerOptions(
            true, HostPort(QStringLiteral("127.0.0.1"), 1), false, RootDn, RootPassword, Suffix, QStringLiteral("uid"),
            false, 0, mapping));
        QList<QByteArray> values;
        // The empty row passes an attribute without values, not an attribute with one empty value.
        if (!value.isEmpty())
            values.append(value);
        // The user does not exist yet, so this call creates it. It must succeed even when the date
        // cannot be read.
        QVERIFY(DirectoryServerUserSynchronizerUtil(disk.engine(), QStringLiteral("jdoe"), QStringLiteral("h"),
                                                    {LdapAttribute(QStringLiteral("birthDate"), values)})
                    .sync());
        QCOMPARE(disk.user(QStringLiteral("jdoe")).properties().dateOfBirth(), date);
    }

    // Attribute names match whatever their case; a mapped attribute the entry lacks clears its
    // field; the picture is written when it changes and deleted only when there is one.
    void profileAndPicture()
    {
        EngineOnDisk disk;
        DirectoryFieldMapping mapping;
        mapping.setAttrName(UserPropertyKey::EmailAddresses, QStringLiteral("mail"));
        mapping.setAttrName(UserPropertyKey::Title, QStringLiteral("title"));
        mapping.setAttrName(UserPropertyKey::UserAvatar, QStringLiteral("jpegPhoto"));
        // As in dateOfBirth, the options just supply the mapping; the attributes are passed in by
        // hand, so each call stands for what one run would receive.
        disk.engine()->serverPropertyEngine()->setDirectoryServerOptions(DirectoryServerOptions(
            true, HostPort(QStringLiteral("127.0.0.1"), 1), false, RootDn, RootPassword, Suffix, QStringLiteral("uid"),
            false, 0, mapping));
        disk.takeEvents();
        // The user name and the hash stay the same, so the calls differ in their attributes alone:
        // the first creates the user and later ones update it.
        const auto sync = [&](const QList<LdapAttribute>& attributes) {
            return DirectoryServerUserSynchronizerUtil(disk.engine(), QStringLiteral("jdoe"), QStringLiteral("h"), attributes)
                .sync();
        };
        // Both names differ in case from the mapping, which has "mail" and "title".
        const LdapAttribute mail(QStringLiteral("MAIL"), {"jdoe@example.com"});
        const LdapAttribute title(QStringLiteral("Title"), {"Dr"});
        QVERIFY(sync({mail, title}));
        QCOMPARE(disk.user(QStringLiteral("jdoe")).properties().emailAddress(), QStringLiteral("jdoe@example.com"));
        QCOMPARE(disk.user(QStringLiteral("jdoe")).properties().title(), QStringLiteral("Dr"));
        QCOMPARE(disk.takeEvents(), QStringList{"UserCreatedEngineEvent"}); // no picture, none deleted

        const LdapAttribute photo(QStringLiteral("jpegphoto"), {"picture-bytes"});
        // The title is missing from this entry while its mapping remains, so the field is cleared.
        // That accounts for the update event that comes before the one for the picture.
        QVERIFY(sync({mail, photo}));
        QCOMPARE(disk.user(QStringLiteral("jdoe")).properties().title(), QString());
        const qint64 userId = disk.user(QStringLiteral("jdoe")).userId();
        QCOMPARE(disk.engine()->userPictureEngine()->findUserPictureByUserId(userId).imageData(), QByteArray("picture-bytes"));
        QCOMPARE(disk.takeEvents(), (QStringList{"UserUpdatedEngineEvent", "UserPictureChangedEngineEvent"}));
        // The same bytes again must cause no write, or a user with a picture would be announced as
        // changed at each run.
        QVERIFY(sync({mail, photo}));
        QCOMPARE(disk.takeEvents(), QStringList());

        QVERIFY(sync({mail}));
        // Removing the picture leaves the profile alone, so there is no update event for the user
        // beside it.
        QCOMPARE(disk.takeEvents(), QStringList{"UserPictureDeletedEngineEvent"});
        // There is no picture left to delete, so nothing may be announced.
        QVERIFY(sync({mail}));
        QCOMPARE(disk.takeEvents(), QStringList());
    }

    // Runs are spaced from the end of the previous one by max(interval, 30000 ms); disabled
    // synchronisation schedules nothing until the options change.
    void runSpacing_data()
    {
        QTest::addColumn<qint64>("interval");
        QTest::addColumn<qint64>("spacing");
        // An interval below the floor is raised: max(10000, 30000) = 30000.
        QTest::newRow("10000") << qint64(10000) << qint64(30000);
        QTest::newRow("600000") << qint64(600000) << qint64(600000);
        // About 34.7 days. The value is above 2147483647, the largest 32-bit signed number, so it
        // would come out wrong if it passed through an int on its way to the timer.
        QTest::newRow("3000000000") << qint64(3000000000) << qint64(3000000000);
    }

    void runSpacing()
    {
        QFETCH(qint64, interval);
        QFETCH(qint64, spacing);
        const QString ou = QStringLiteral("ou=spacing,") + Suffix;
        // The rows share one unit in the same slapd, and adding it a second time would fail, so
        // only the first row adds it.
        if (m_slapd.search(QStringLiteral("(uid=s)")).isEmpty())
            QVERIFY(addUsers(ou, {"s"}));
        EngineOnDisk disk;
        auto synchronizer = idleSynchronizer(disk.engine());
        ServerPropertyEngine* properties = disk.engine()->serverPropertyEngine();
        // Synchronisation is off in these options, so storing them must neither start a run nor
        // arm the timer.
        properties->setDirectoryServerOptions(
            directoryOptions(m_slapd.ldapPort(), false, ou, RootDn, RootPassword, false, interval));
        QVERIFY(!synchronizer->isRunInProgress());
        QVERIFY(!synchronizer->nextRunTimer()->isActive());

        // The options are the same except that synchronisation is on, so it is the switch that
        // starts the run, without waiting for an interval.
        properties->setDirectoryServerOptions(directoryOptions(m_slapd.ldapPort(), false, ou, RootDn, RootPassword, true, interval));
        QVERIFY(synchronizer->isRunInProgress());
        // Idle while the run is going: the spacing is counted from its end, so a slow run can't
        // overlap the next one.
        QVERIFY(!synchronizer->nextRunTimer()->isActive());
        QVERIFY(waitForRunEnd(*synchronizer));
        QVERIFY(synchronizer->nextRunTimer()->isActive());
        // The interval is read from the timer and not waited for, which is what makes the long
        // rows testable.
        QCOMPARE(synchronizer->nextRunTimer()->interval(), spacing);
        // Shows that the run reached the directory, so the spacing is that of a completed run and
        // not of a failed one.
        QVERIFY(!disk.user(QStringLiteral("s")).isNull());
    }

    // The library has no time-outs of its own: a stalled bind or search ends the run as failed,
    // and a connection lost mid-search fails it; either way no user changes and the next run is
    // scheduled.
    void stalledOrLostRuns_data()
    {
        QTest::addColumn<int>("script");
        // The letter in front is the level, W for a warning and D for a debug line, so a message
        // logged at another level does not match.
        QTest::addColumn<QString>("line");
        // The step that the peer answers gets a limit no load reaches, so that the failure is the
        // one the row is about.
        QTest::addColumn<int>("bindTimeoutMs");
        QTest::addColumn<int>("searchTimeoutMs");
        QTest::newRow("silent peer") << int(ScriptedDirectory::Silent)
                                     << "W: Directory Server synchronization failure: no binding within 300 ms, DN:  "
                                     << 300 << 300;
        QTest::newRow("search stalls") << int(ScriptedDirectory::BindThenSilent)
                                       << "W: Directory Server synchronization failure: the search did not end within 300 ms"
                                       << 10000 << 300;
        // Both limits are generous here, so the run has to end because the connection was lost and
        // not by a time-out.
        QTest::newRow("drop mid-search") << int(ScriptedDirectory::BindThenDrop) << "D: Directory Server search failure"
                                         << 10000 << 10000;
    }

    void stalledOrLostRuns()
    {
        QFETCH(int, script);
        QFETCH(QString, line);
        QFETCH(int, bindTimeoutMs);
        QFETCH(int, searchTimeoutMs);
        ScriptedDirectory peer{ScriptedDirectory::Script(script)};
        EngineOnDisk disk;
        auto synchronizer = idleSynchronizer(disk.engine());
        // Set before the options are stored, because storing them starts the run.
        synchronizer->setTimeouts(bindTimeoutMs, searchTimeoutMs);
        LogCapture log;
        disk.engine()->serverPropertyEngine()->setDirectoryServerOptions(directoryOptions(peer.port(), false, Suffix));
        // Drops the event of the property change just made. The event loop has not turned since
        // the run began, so no event from the peer's behaviour can be lost with it.
        disk.takeEvents();
        QVERIFY(waitForRunEnd(*synchronizer));
        QStringList lines;
        for (const LogCapture::Line& captured : log.lines()) {
            if (captured.type == QtWarningMsg || captured.type == QtDebugMsg)
                lines.append(QLatin1String(captured.type == QtWarningMsg ? "W: " : "D: ") + captured.text);
        }
        // filter() would match anywhere in a line, so the pattern is anchored at the start, and
        // the expected text is escaped to be taken literally. On failure the collected lines are
        // shown.
        QVERIFY2(!lines.filter(QRegularExpression(QLatin1Char('^') + QRegularExpression::escape(line))).isEmpty(),
                 qPrintable(lines.join(QLatin1Char('\n'))));
        QCOMPARE(disk.takeEvents(), QStringList());
        // A failed run must arm the timer just as a good one does, or synchronisation would stop
        // until the options change.
        QVERIFY(synchronizer->nextRunTimer()->isActive());
    }
};

KORVEL_TEST_CLASS(tst_DirectoryServer)
#include "tst_directoryserver.moc"
