// An import larger than one loop turn writes, sent by the administrator over TLS to the real
// processor on a real server and engine over a temporary SQLite file, watched through a second
// connection to that file (which sees only what is committed): every account and membership is
// stored once and the one answer comes after the last COMMIT; a name taken between two batches is
// skipped; a COMMIT that fails in the middle keeps the batches before it, writes nothing after it
// and is answered with the failure; another client's request is answered between two batches.

#include <test_support/TestMain.h>

#include "HandlerFixture.h"
#include "TlsTestPeer.h"

#include <network_message_processor/NetworkMessageProcessor.h>
#include <network_message_processor/impl/ImportUsersRequestHandler.h>

#include <korvel_server_core/fan_out/DataSyncRequiredEventSender.h>
#include <korvel_server_core/KorvelServer.h>

#include <client_server_protocol/src/ConnectionMessages.h>
#include <client_server_protocol/src/NetworkMessageType.h>
#include <client_server_protocol/src/UserRoomMessages.h>
#include <engine/UserEngine.h>
#include <engine/UserToRoomRelationEngine.h>
#include <persistent_data_entities/PasswordHash.h>
#include <persistent_data_entities/User.h>
#include <persistent_data_entities/UserSet.h>
#include <persistent_data_entities/UserToRoomRelationSet.h>
#include <storage/CommitGate.h>
#include <storage_impl/StorageImpl.h>

#include <test_support/LogCapture.h>

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

using namespace client_server_protocol;
using network_message_processor_impl::ImportUsersRequestHandler;

namespace
{
const QString kObserver = QStringLiteral("importObserver");
constexpr qint64 kImportRoomId = 10;
// Each imported user joins one room: two rows.
constexpr int kUsersPerTurn = ImportUsersRequestHandler::kRowsPerTurn / 2;

QString importedName(int index)
{
    return QStringLiteral("imp_%1").arg(index, 4, 10, QLatin1Char('0'));
}

QList<UserToImport> usersToImport(int count)
{
    QList<UserToImport> users;
    for (int i = 0; i < count; ++i)
        users << UserToImport(importedName(i), QStringLiteral("pw%1").arg(i), UserStatus::Active, false,
                              UserProperties(), FlatSet<qint64>({kImportRoomId}), {});
    return users;
}

// A deferred foreign key that a trigger breaks when one user is inserted: SQLite checks it at
// COMMIT only, so the COMMIT of that user's turn fails for real.
QStringList commitBreakerFor(const QString& userName)
{
    return {QStringLiteral("CREATE TABLE COMMIT_BREAKER_PARENT (ID INTEGER PRIMARY KEY)"),
            QStringLiteral("CREATE TABLE COMMIT_BREAKER (PARENT_ID INTEGER REFERENCES COMMIT_BREAKER_PARENT(ID) "
                           "DEFERRABLE INITIALLY DEFERRED)"),
            QStringLiteral("CREATE TRIGGER COMMIT_BREAKER_ON_USER AFTER INSERT ON USER WHEN NEW.USER_NAME = '%1' "
                           "BEGIN INSERT INTO COMMIT_BREAKER VALUES (-1); END")
                .arg(userName)};
}
} // namespace

class tst_ImportBatches : public QObject
{
    Q_OBJECT

    std::unique_ptr<HandlerFixture> m_fixture;
    std::unique_ptr<QObject> m_processorParent;
    std::unique_ptr<TestClient> m_admin;
    std::unique_ptr<TestClient> m_member;

    Engine* engine() const { return m_fixture->engine(); }

    // What the file holds, committed: imported accounts, and their memberships of the room.
    int storedUsers() const { return count(QStringLiteral("SELECT count(*) FROM USER WHERE USER_NAME LIKE 'imp\\_%' ESCAPE '\\'")); }
    int storedMemberships() const
    {
        return count(QStringLiteral("SELECT count(*) FROM USER_TO_ROOM_RELATION r JOIN USER u ON u.USER_ID = r.USER_ID "
                                    "WHERE u.USER_NAME LIKE 'imp\\_%' ESCAPE '\\' AND r.ROOM_ID = %1")
                         .arg(kImportRoomId));
    }
    int count(const QString& sql) const
    {
        QSqlQuery query(QSqlDatabase::database(kObserver));
        if (!query.exec(sql) || !query.next()) {
            qWarning() << query.lastError().text();
            return -1;
        }
        return query.value(0).toInt();
    }
    bool execute(const QStringList& statements)
    {
        for (const QString& sql : statements) {
            QSqlQuery query(QSqlDatabase::database(kObserver));
            if (!query.exec(sql)) {
                qWarning() << query.lastError().text();
                return false;
            }
        }
        return true;
    }

    // Who watches the gate: the stored accounts after each COMMIT, one entry per change.
    void watchCommits(QObject* watcher, QList<int>* counts)
    {
        connect(m_fixture->storage()->commitGate(), &CommitGate::committed, watcher, [this, counts] {
            const int stored = storedUsers();
            if (counts->isEmpty() || counts->constLast() != stored)
                *counts << stored;
        });
    }

    static int syncsOf(TestClient& client)
    {
        const auto messages = client.readUpToMarker();
        return int(std::count_if(messages.begin(), messages.end(), [](const auto& message) {
            return message && message->type() == NetworkMessageType::DataSyncRequiredEvent;
        }));
    }

    struct Answer
    {
        QSharedPointer<NetworkMessage> response; // null when none came
        int storedUsers = -1;                    // in the file when it came
        int storedMemberships = -1;
        int answers = 0;                         // import answers up to a ping sent after the first
        QString errorText() const
        {
            return response ? static_cast<const Response&>(*response).error().errorText() : QStringLiteral("<none>");
        }
    };

    // Sends the import as the administrator and reads up to its answer, then up to the answer of
    // a ping sent after it, so that a second answer would be seen.
    Answer importAsAdmin(const QList<UserToImport>& users, int requestId)
    {
        Answer answer;
        m_admin->socket->write(frameOf(ImportUsersRequest(requestId, users)));
        const auto messages = m_admin->readUntil(NetworkMessageType::ImportUsersResponse);
        if (messages.isEmpty() || !messages.constLast()
            || messages.constLast()->type() != NetworkMessageType::ImportUsersResponse)
            return answer;
        answer.response = messages.constLast();
        answer.storedUsers = storedUsers();
        answer.storedMemberships = storedMemberships();
        m_admin->socket->write(frameOf(PingRequest(requestId + 1, 1, 0)));
        for (const auto& message : m_admin->readUntil(NetworkMessageType::PingResponse))
            answer.answers += message && message->type() == NetworkMessageType::ImportUsersResponse;
        return answer;
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(PasswordHash::setCost({8, 1, 1})); }

    void init()
    {
        m_fixture = std::make_unique<HandlerFixture>();
        QVERIFY(m_fixture->isValid());
        m_fixture->addAdministratorUsersAndRoom(2, kImportRoomId);
        while (engine()->userEngine()->nextUserId() <= 10) {
        }
        QSqlDatabase observer = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), kObserver);
        observer.setDatabaseName(m_fixture->dirPath() + QStringLiteral("/korvel.db"));
        QVERIFY(observer.open());
        m_processorParent = std::make_unique<QObject>();
        auto* processor = new NetworkMessageProcessor(m_fixture->server(), m_processorParent.get());
        connect(m_fixture->server(), &KorvelServer::networkMessage, processor,
                &NetworkMessageProcessor::onNetworkMessage);
        m_admin = m_fixture->connectClient();
        m_member = m_fixture->connectClient();
        QVERIFY(m_admin && m_member);
        m_fixture->bind(*m_admin, m_fixture->createSession(1, ClientType::Windows));
        m_fixture->bind(*m_member, m_fixture->createSession(2, ClientType::Windows));
        // The setup's own changes ask their users to sync once the coalescing window ends; let
        // that pass, so that only the import's events are counted.
        QTest::qWait(3 * DataSyncRequiredEventSender::CoalescingMs);
        m_member->readUpToMarker();
    }

    void cleanup()
    {
        m_admin.reset();
        m_member.reset();
        m_processorParent.reset();
        QSqlDatabase::database(kObserver).close();
        QSqlDatabase::removeDatabase(kObserver);
        m_fixture.reset();
    }

    void storedOnceAnsweredAfterTheLastCommit_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QStringList>("duplicates"); // names that are taken, put in the middle
        QTest::newRow("one turn") << kUsersPerTurn / 2 << QStringList();
        QTest::newRow("four turns") << 3 * kUsersPerTurn + kUsersPerTurn / 2 << QStringList();
        QTest::newRow("four turns, taken names inside")
            << 3 * kUsersPerTurn + kUsersPerTurn / 2 << QStringList{QStringLiteral("User2"), QStringLiteral(" IMP_0007 ")};
    }
    void storedOnceAnsweredAfterTheLastCommit()
    {
        QFETCH(int, count);
        QFETCH(QStringList, duplicates);
        QList<UserToImport> users = usersToImport(count);
        for (const QString& name : duplicates)
            users.insert(users.size() / 2, UserToImport(name, QStringLiteral("x"), UserStatus::Active, true,
                                                        UserProperties(), FlatSet<qint64>({kImportRoomId}), {}));
        const int usersBefore = int(engine()->userEngine()->selectAllUsers().size());

        QObject watcher;
        QList<int> commits;
        watchCommits(&watcher, &commits);
        LogCapture log;
        const Answer answer = importAsAdmin(users, 5);
        QVERIFY(answer.response);
        QCOMPARE(answer.errorText(), QString());
        QCOMPARE(answer.answers, 0);
        // All of it committed before the answer, each once.
        QCOMPARE(answer.storedUsers, count);
        QCOMPARE(answer.storedMemberships, count);
        QCOMPARE(int(engine()->userEngine()->selectAllUsers().size()), usersBefore + count);
        // One COMMIT a batch, each adding a batch.
        const int turns = (count + kUsersPerTurn - 1) / kUsersPerTurn;
        QCOMPARE(commits.size(), turns);
        QCOMPARE(commits.constLast(), count);
        for (const QString& name : duplicates)
            QVERIFY(log.texts(QtCriticalMsg)
                        .contains(QStringLiteral("The user \"%1\" already exists. Ignored.").arg(name.trimmed().toLower())));
        QVERIFY(!engine()->signalsBlocked());
        // Another user's client hears of none of the accounts, and is asked to sync once.
        QList<int> toMember;
        for (const auto& message : m_member->readUpToMarker())
            toMember << (message ? int(message->type().intValue()) : -1);
        QCOMPARE(toMember, QList<int>{NetworkMessageType::DataSyncRequiredEvent});
        if (!duplicates.isEmpty())
            QVERIFY(!engine()->userEngine()->findUserByUserName(QStringLiteral("user2")).isAdmin());
    }

    // Another request takes a name of a later batch after the first batch is stored.
    void nameTakenBetweenBatches()
    {
        const int count = 3 * kUsersPerTurn;
        const QString taken = importedName(2 * kUsersPerTurn + 5);
        QObject watcher;
        bool isTaken = false;
        connect(m_fixture->storage()->commitGate(), &CommitGate::committed, &watcher, [&] {
            if (isTaken || storedUsers() == 0 || !engine()->userEngine()->findUserByUserName(taken).isNull())
                return;
            isTaken = true;
            engine()->userEngine()->createUser(User(engine()->userEngine()->nextUserId(), taken, QStringLiteral("h"),
                                                    UserStatus::Active, false, UserProperties(), 1, 1));
        });
        LogCapture log;
        const Answer answer = importAsAdmin(usersToImport(count), 6);
        QCOMPARE(answer.errorText(), QString());
        QVERIFY2(isTaken, "no turn between the batches");
        QVERIFY(log.texts(QtCriticalMsg).contains(QStringLiteral("The user \"%1\" already exists. Ignored.").arg(taken)));
        QCOMPARE(engine()->userEngine()->findUserByUserName(taken).passwordHash(), QStringLiteral("h"));
        QCOMPARE(storedUsers(), count);
        QCOMPARE(storedMemberships(), count - 1);
    }

    void failedCommitInTheMiddle_data()
    {
        QTest::addColumn<int>("breaker"); // the user whose turn fails to commit
        QTest::addColumn<int>("syncs");   // DataSyncRequiredEvents to a user who existed before
        QTest::newRow("second of four turns") << kUsersPerTurn + kUsersPerTurn / 2 << 1;
        QTest::newRow("last turn") << 3 * kUsersPerTurn + 1 << 1;
        QTest::newRow("first turn, nothing stored") << 0 << 0;
    }
    void failedCommitInTheMiddle()
    {
        QFETCH(int, breaker);
        QFETCH(int, syncs);
        const int count = 3 * kUsersPerTurn + kUsersPerTurn / 2;
        const QList<UserToImport> users = usersToImport(count);
        QVERIFY(execute(commitBreakerFor(importedName(breaker))));
        const int keptBatches = breaker / kUsersPerTurn;

        const Answer answer = importAsAdmin(users, 7);
        QVERIFY(answer.response);
        QCOMPARE(static_cast<const Response&>(*answer.response).error().errorCode(), ResponseErrorCode::CommonError);
        QCOMPARE(answer.errorText(), CommitGate::failedCommitText());
        QCOMPARE(answer.answers, 0);
        // The batches before stay, the failed one and everything after are not there.
        QCOMPARE(answer.storedUsers, keptBatches * kUsersPerTurn);
        QCOMPARE(storedUsers(), keptBatches * kUsersPerTurn);
        QCOMPARE(storedMemberships(), keptBatches * kUsersPerTurn);
        QVERIFY(engine()->userEngine()->findUserByUserName(importedName(breaker)).isNull());
        QVERIFY(engine()->userEngine()->findUserByUserName(importedName(count - 1)).isNull());
        QCOMPARE(syncsOf(*m_member), syncs);

        // The same import again, once the database takes it: the rest comes, nothing twice.
        QVERIFY(execute({QStringLiteral("DROP TRIGGER COMMIT_BREAKER_ON_USER")}));
        QCOMPARE(importAsAdmin(users, 9).errorText(), QString());
        QCOMPARE(storedUsers(), count);
        QCOMPARE(storedMemberships(), count);
        QCOMPARE(syncsOf(*m_member), 1);
    }

    // A member pings once the first batch is stored; its answer comes while later batches are
    // still to be written.
    void requestBetweenBatchesIsAnswered()
    {
        const int count = 10 * kUsersPerTurn;
        QObject watcher;
        bool pinged = false;
        connect(m_fixture->storage()->commitGate(), &CommitGate::committed, &watcher, [&] {
            if (pinged || storedUsers() == 0)
                return;
            pinged = true;
            m_member->socket->write(frameOf(PingRequest(90, 1, 0)));
        });
        m_admin->socket->write(frameOf(ImportUsersRequest(91, usersToImport(count))));

        const auto beforePong = m_member->readUntil(NetworkMessageType::PingResponse);
        QVERIFY(!beforePong.isEmpty() && beforePong.constLast()
                && beforePong.constLast()->type() == NetworkMessageType::PingResponse);
        const int storedWhenPonged = storedUsers();
        QVERIFY2(storedWhenPonged > 0 && storedWhenPonged < count, qPrintable(QString::number(storedWhenPonged)));

        const auto toAdmin = m_admin->readUntil(NetworkMessageType::ImportUsersResponse);
        QVERIFY(!toAdmin.isEmpty() && toAdmin.constLast()
                && toAdmin.constLast()->type() == NetworkMessageType::ImportUsersResponse);
        const auto& answer = static_cast<const Response&>(*toAdmin.constLast());
        QCOMPARE(answer.requestId(), 91);
        QCOMPARE(answer.error().errorText(), QString());
        QCOMPARE(storedUsers(), count);
    }
};

KORVEL_GUI_TEST_CLASS(tst_ImportBatches)
#include "tst_importbatches.moc"
