// Calls and nudges through the built server: admin, bob and alice (the filled default accounts)
// log in over TLS with binary clients, admin calls bob in their private room, bob on two desktops;
// one accepts and the other hears the call answered elsewhere; a declined call, a cancelled call,
// a call to a callee whose only session (an iPhone) has no connection and no VoIP token; a nudge
// reaching the room's member only. Clients shake hands first: events to users skip those that did not.

#include <test_support/TestMain.h>

#include "BuiltServerClient.h"
#include "ServerProcess.h"
#include "TestServerCertificate.h"

#include <client_server_protocol/src/CatalogueTwoMessages.h>
#include <client_server_protocol/src/ConnectionMessages.h>
#include <client_server_protocol/src/SessionCallMessages.h>
#include <client_server_protocol/src/TextMessageMessages.h>

#include <QRegularExpression>
#include <QSslSocket>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <memory>
#include <tuple>

using namespace client_server_protocol;

namespace
{
// The same constants go into the server's environment in initTestCase and into each login, so the
// two sides cannot drift apart.
const QString kCallsAdminPassword = QStringLiteral("Admin-pass-1");
const QString kCallsBobPassword = QStringLiteral("Bob-pass-1");
const QString kCallsAlicePassword = QStringLiteral("Alice-pass-1");
// privateRoomOf appends this to storagePath() to read the database directly, so it has to stay the
// name the server gives its file there.
const QString kCallsDatabaseName = QStringLiteral("korvel_server_database_v9.db");

// One entry per event, in the order received() gives them. Comparing with a one-element list
// therefore also proves that no second end event came. The call id is not looked at, so a test has
// to use clients that take part in one call only.
QList<CallEndReason> endReasons(Client& client)
{
    QList<CallEndReason> reasons;
    for (const auto& event : client.received<CallEndedEvent>())
        reasons << event->reason();
    return reasons;
}
} // namespace

// One server process serves all the test functions: Qt Test runs initTestCase before them and
// cleanupTestCase after them. Each function logs in its own clients and uses call ids no other
// function uses, since the server keeps running between them.
class tst_CallsOverTheBuiltServer : public QObject
{
    Q_OBJECT

    QTemporaryDir m_home;
    // Declared after m_home on purpose: members are destroyed in reverse order, so the process
    // object goes before the temporary directory its storage lies in is removed.
    std::unique_ptr<ServerProcess> m_server;
    quint16 m_port = 0;
    QSslCertificate m_certificate;
    qint64 m_adminId = 0;
    qint64 m_bobId = 0;
    qint64 m_aliceId = 0;
    // Both room ids stay 0 until initTestCase has looked them up; 0 also means that the lookup
    // found no single room.
    qint64 m_adminBobRoomId = 0;
    qint64 m_adminAliceRoomId = 0;

    // The certificate, the server's listening arguments and the database lookup all take the
    // folder from here and have to agree on it.
    QString storagePath() const { return m_home.filePath(QStringLiteral("storage")); }

    // A client that shook hands and logged in as the user; null on any failure.
    std::unique_ptr<Client> login(const QString& userName, const QString& password,
                                  ClientType clientType = ClientType::LinuxDesktop, const QString& deviceToken = {})
    {
        return Client::login(m_port, m_certificate, userName, password, clientType, deviceToken);
    }

    // The private room of the two users, from the server's database.
    qint64 privateRoomOf(qint64 first, qint64 second)
    {
        // The subquery counts the relation rows of these two users in a room. With ids 1 and 2, a
        // room holding only user 1 counts 1 and is left out, and one holding both counts 2 and
        // matches. Further members would not exclude a room; ROOM_TYPE = 0 is what narrows the
        // result to private ones.
        const QList<QStringList> rows = sqliteRows(
            storagePath() + QLatin1Char('/') + kCallsDatabaseName,
            QStringLiteral("SELECT ROOM_ID FROM ROOM WHERE ROOM_TYPE = 0 AND (SELECT count(*) FROM USER_TO_ROOM_RELATION "
                           "r WHERE r.ROOM_ID = ROOM.ROOM_ID AND r.USER_ID IN (%1, %2)) = 2")
                .arg(first)
                .arg(second));
        // No match and several matches both give 0, which initTestCase rejects, so no test runs
        // against an ambiguous room.
        return rows.size() == 1 ? rows[0][0].toLongLong() : 0;
    }

    // Success is a default-constructed ResponseError, which the callers compare with. A missing
    // answer becomes an error with its own text, so it can never pass for success. Answer appears
    // in no parameter and has to be named at each call.
    template <typename Answer>
    static ResponseError errorOf(Client& client, const Request& request)
    {
        const auto answer = client.ask<Answer>(request);
        return answer ? answer->error() : ResponseError::commonError(QStringLiteral("no answer"));
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        // Stored before the start, so that the server finds the certificate in its storage when it
        // comes up.
        QVERIFY(storeTestSelfSignedCertificate(storagePath()));
        m_server = std::make_unique<ServerProcess>(m_home.path());
        // A process receives its environment when it is launched, so the passwords have to be
        // inserted before start().
        m_server->environment().insert(QStringLiteral("KORVEL_ADMIN_PASSWORD"), kCallsAdminPassword);
        m_server->environment().insert(QStringLiteral("KORVEL_BOB_PASSWORD"), kCallsBobPassword);
        m_server->environment().insert(QStringLiteral("KORVEL_ALICE_PASSWORD"), kCallsAlicePassword);
        m_server->start(ServerProcess::listenOn(storagePath()));
        // The port is read from this same output, so the wait has to come first.
        QVERIFY2(m_server->waitForOutput(QStringLiteral("Waiting for incoming connections.")),
                 qPrintable(m_server->output()));
        m_port = listeningPort(m_server->output());
        QVERIFY(m_port != 0);
        // Taken from the running server and handed to every later login as the certificate to
        // expect.
        m_certificate = presentedCertificate(m_port);
        QVERIFY(!m_certificate.isNull());

        // Each tuple carries a pointer to the member to fill. The structured binding copies the
        // tuple, but the copied pointer still leads to the member.
        for (auto [name, password, id] : {std::tuple{QStringLiteral("admin"), kCallsAdminPassword, &m_adminId},
                                          std::tuple{QStringLiteral("bob"), kCallsBobPassword, &m_bobId},
                                          std::tuple{QStringLiteral("alice"), kCallsAlicePassword, &m_aliceId}}) {
            const std::unique_ptr<Client> client = login(name, password);
            QVERIFY2(client, qPrintable(name));
            *id = client->userId;
        }
        // The lookups need the user ids, so they follow the logins above.
        m_adminBobRoomId = privateRoomOf(m_adminId, m_bobId);
        m_adminAliceRoomId = privateRoomOf(m_adminId, m_aliceId);
        QVERIFY(m_adminBobRoomId > 0);
        QVERIFY(m_adminAliceRoomId > 0);
    }

    void cleanupTestCase()
    {
        // The pointer is null when initTestCase stopped before creating the process.
        if (m_server)
            QVERIFY(m_server->signalAndWait(SIGTERM));
    }

    void callAnsweredElsewhereThenHungUp()
    {
        const auto caller = login(QStringLiteral("admin"), kCallsAdminPassword);
        const auto calleeDesk = login(QStringLiteral("bob"), kCallsBobPassword);
        const auto calleeLaptop = login(QStringLiteral("bob"), kCallsBobPassword);
        QVERIFY(caller && calleeDesk && calleeLaptop);

        // The answer is awaited before any event is read, so the call has been accepted for
        // ringing by then.
        QCOMPARE(errorOf<StartCallResponse>(*caller, StartCallRequest(20, "call-1", m_adminBobRoomId, m_bobId)),
                 ResponseError());
        for (Client* client : {calleeDesk.get(), calleeLaptop.get()}) {
            const auto rings = client->received<IncomingCallEvent>();
            // QCOMPARE leaves the function on a mismatch, so first() below is never reached with
            // an empty list.
            QCOMPARE(rings.size(), 1);
            QCOMPARE(rings.first()->callId(), QByteArray("call-1"));
            QCOMPARE(rings.first()->roomId(), m_adminBobRoomId);
            QCOMPARE(rings.first()->callerUserId(), m_adminId);
        }
        QCOMPARE(errorOf<AcceptCallResponse>(*calleeDesk, AcceptCallRequest(21, "call-1")), ResponseError());
        const auto accepted = caller->received<CallAcceptedEvent>();
        QCOMPARE(accepted.size(), 1);
        QCOMPARE(accepted.first()->callId(), QByteArray("call-1"));
        // This ends the ringing on the laptop only. The call itself goes on, and the desk that
        // accepted it hears no end.
        QCOMPARE(endReasons(*calleeLaptop), QList<CallEndReason>{CallEndReason::AnsweredElsewhere});
        QVERIFY(endReasons(*calleeDesk).isEmpty());

        QCOMPARE(errorOf<EndCallResponse>(*caller, EndCallRequest(22, "call-1")), ResponseError());
        // Hanging up after the accept gives RemoteEnded; the same request from the caller while it
        // still rings gives Canceled, as callDeclinedOrCancelled checks.
        QCOMPARE(endReasons(*calleeDesk), QList<CallEndReason>{CallEndReason::RemoteEnded});
        // A late accept of the ended call is refused, and the comparison includes the exact error
        // text.
        QCOMPARE(errorOf<AcceptCallResponse>(*calleeLaptop, AcceptCallRequest(23, "call-1")),
                 ResponseError::commonError(QStringLiteral("Network connection to the caller was lost")));
    }

    void callDeclinedOrCancelled_data()
    {
        QTest::addColumn<bool>("byCallee");
        QTest::addColumn<QByteArray>("callId");
        // Each row has its own call id, because both run against the same server.
        QTest::newRow("declined by the callee") << true << QByteArray("call-2");
        QTest::newRow("cancelled by the caller") << false << QByteArray("call-3");
    }
    void callDeclinedOrCancelled()
    {
        QFETCH(bool, byCallee);
        QFETCH(QByteArray, callId);
        const auto caller = login(QStringLiteral("admin"), kCallsAdminPassword);
        const auto calleeDesk = login(QStringLiteral("bob"), kCallsBobPassword);
        const auto calleeLaptop = login(QStringLiteral("bob"), kCallsBobPassword);
        QVERIFY(caller && calleeDesk && calleeLaptop);

        QCOMPARE(errorOf<StartCallResponse>(*caller, StartCallRequest(24, callId, m_adminBobRoomId, m_bobId)),
                 ResponseError());
        for (Client* client : {calleeDesk.get(), calleeLaptop.get()})
            QCOMPARE(client->received<IncomingCallEvent>().size(), 1);
        // Both rows send the same request before anyone accepted; who sends it decides whether it
        // declines or cancels.
        QCOMPARE(errorOf<EndCallResponse>(byCallee ? *calleeDesk : *caller, EndCallRequest(25, callId)), ResponseError());
        if (byCallee) {
            // The caller and bob's other client get different reasons, and the client that
            // declined gets no event about its own action.
            QCOMPARE(endReasons(*caller), QList<CallEndReason>{CallEndReason::Declined});
            QCOMPARE(endReasons(*calleeLaptop), QList<CallEndReason>{CallEndReason::DeclinedElsewhere});
            QVERIFY(endReasons(*calleeDesk).isEmpty());
        } else {
            // On a cancel both ringing clients hear the same reason, and the caller gets only the
            // answer to its request.
            QVERIFY(endReasons(*caller).isEmpty());
            QCOMPARE(endReasons(*calleeDesk), QList<CallEndReason>{CallEndReason::Canceled});
            QCOMPARE(endReasons(*calleeLaptop), QList<CallEndReason>{CallEndReason::Canceled});
        }
    }

    void callWithoutAReachableCallee()
    {
        const auto caller = login(QStringLiteral("admin"), kCallsAdminPassword);
        QVERIFY(caller);
        // Alice's iPhone has been here and gone: its session stays for pushes, but without a connection
        // and without a VoIP token nothing can ring.
        {
            const auto gone = login(QStringLiteral("alice"), kCallsAlicePassword, ClientType::iOS, QStringLiteral("ios-push-token"));
            QVERIFY(gone);
            gone->socket->disconnectFromHost();
            // The disconnect may already be complete here, and waitForDisconnected returns false
            // on an unconnected socket, which would fail the test.
            if (gone->socket->state() != QAbstractSocket::UnconnectedState)
                QVERIFY(gone->socket->waitForDisconnected(60000));
            // Until the server dropped it, the connection would still ring: every connection but
            // the caller's gone.
            QVERIFY(m_server->waitForOutputWhere([](const QString& output) {
                // The counts cover the server's whole output, earlier tests included. With 12
                // connections created, 11 have to be destroyed, leaving the caller's alone.
                // Another client kept open at this point would make the wait fail.
                return output.count(QStringLiteral("TcpConnection destroyed"))
                       >= output.count(QStringLiteral("TcpConnection created")) - 1;
            }));
        }
        QCOMPARE(errorOf<StartCallResponse>(*caller, StartCallRequest(26, "call-4", m_adminAliceRoomId, m_aliceId)),
                 ResponseError::commonError(QStringLiteral("No network connection to the callee")));
        // Alice back on a desktop: the same room now rings, so the refusal above was the missing
        // connection and not the room.
        const auto back = login(QStringLiteral("alice"), kCallsAlicePassword);
        QVERIFY(back);
        QCOMPARE(errorOf<StartCallResponse>(*caller, StartCallRequest(27, "call-5", m_adminAliceRoomId, m_aliceId)),
                 ResponseError());
        QCOMPARE(back->received<IncomingCallEvent>().size(), 1);
        // Ends the ringing call, so none is left on the shared server for the next test.
        QCOMPARE(errorOf<EndCallResponse>(*caller, EndCallRequest(28, "call-5")), ResponseError());
    }

    void nudgeReachesMembersOnly()
    {
        const auto sender = login(QStringLiteral("admin"), kCallsAdminPassword);
        const auto member = login(QStringLiteral("bob"), kCallsBobPassword);
        const auto stranger = login(QStringLiteral("alice"), kCallsAlicePassword);
        // All three are connected before the nudge is sent, so an empty list below means the event
        // was not delivered, not that the client came too late.
        QVERIFY(sender && member && stranger);
        // Alice is asked for but is no member of admin's room with bob.
        QCOMPARE(errorOf<SendNudgeResponse>(*sender, SendNudgeRequest(30, m_adminBobRoomId, FlatSet<qint64>{m_bobId, m_aliceId})),
                 ResponseError());
        const auto nudges = member->received<NudgeEvent>();
        QCOMPARE(nudges.size(), 1);
        QCOMPARE(nudges.first()->roomId(), m_adminBobRoomId);
        QCOMPARE(nudges.first()->senderUserId(), m_adminId);
        // Naming a user outside the room does not fail the request; that user is just left out.
        QVERIFY(stranger->received<NudgeEvent>().isEmpty());
        // Admin belongs to the room but is not among the ids asked for, and gets no copy of the
        // nudge.
        QVERIFY(sender->received<NudgeEvent>().isEmpty());
    }
};

// The class with Q_OBJECT is defined in a .cpp file, so its generated moc code has to be included
// below, after the definition.
KORVEL_TEST_CLASS(tst_CallsOverTheBuiltServer)
#include "tst_callsoverthebuiltserver.moc"
