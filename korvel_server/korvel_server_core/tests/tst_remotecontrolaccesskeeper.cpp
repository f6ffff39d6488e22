// Remote-control grants of one session over real TLS clients: who is told of a change and with
// which set, the grants a granted user's new session hears a turn later, and the withdrawal when
// the screen sharing or the allower's session ends.

#include "SessionClient.h"

#include <korvel_server_core/sessions/RemoteControlAccessKeeper.h>
#include <korvel_server_core/sessions/UserSession.h>

#include <test_support/TestMain.h>

#include <QTest>

// The allower is user 1; users 7, 9 and 12 may be granted control in room 5.
class tst_RemoteControlAccessKeeper : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<ServerFixture> m_fixture;
    SessionClient m_allower;
    std::map<qint64, SessionClient> m_users;

    RemoteControlAccessKeeper* keeper() const { return m_allower.session->remoteControlAccessKeeper(); }

private Q_SLOTS:
    void init()
    {
        m_fixture = std::make_unique<ServerFixture>();
        QVERIFY(m_fixture->isValid());
        for (qint64 userId : {1, 7, 9, 12})
            m_fixture->addUser(userId);
        m_fixture->addRoom(5, {1, 7, 9, 12});
        m_allower = SessionClient::connect(*m_fixture, 1);
        QVERIFY(m_allower.client);
        for (qint64 userId : {7, 9, 12}) {
            m_users[userId] = SessionClient::connect(*m_fixture, userId);
            QVERIFY(m_users[userId].client);
        }
    }

    void cleanup()
    {
        m_allower = {};
        m_users.clear();
        m_fixture.reset();
    }

    void changesAreToldToTheUsersConcerned()
    {
        keeper()->setRemoteControlEnabled(5, {7, 9});
        QCOMPARE(m_users[7].next(1), QStringList{"RemoteControlEnabledEvent allower=1 room=5 {7,9}"});
        QCOMPARE(m_users[9].next(1), QStringList{"RemoteControlEnabledEvent allower=1 room=5 {7,9}"});
        QVERIFY(keeper()->isAccessGranted(7, 5));
        QVERIFY(!keeper()->isAccessGranted(12, 5));
        QVERIFY(!keeper()->isAccessGranted(7, 6));

        keeper()->setRemoteControlEnabled(5, {9, 12});
        QCOMPARE(m_users[9].next(1), QStringList{"RemoteControlEnabledEvent allower=1 room=5 {9,12}"});
        QCOMPARE(m_users[12].next(1), QStringList{"RemoteControlEnabledEvent allower=1 room=5 {9,12}"});
        QCOMPARE(m_users[7].next(1), QStringList{"RemoteControlEnabledEvent allower=1 room=5 {}"});
        QVERIFY(!keeper()->isAccessGranted(7, 5));

        // The same set again, or a room without grants disabled: nothing is sent.
        keeper()->setRemoteControlEnabled(5, {9, 12});
        keeper()->setRemoteControlEnabled(6, {});
        keeper()->onScreenSharingFinished(6);
        for (qint64 userId : {7, 9, 12})
            QCOMPARE(m_users[userId].rest(), QStringList{});
        QCOMPARE(m_allower.rest(), QStringList{});

        keeper()->onScreenSharingFinished(5);
        QCOMPARE(m_users[9].next(1), QStringList{"RemoteControlEnabledEvent allower=1 room=5 {}"});
        QCOMPARE(m_users[12].next(1), QStringList{"RemoteControlEnabledEvent allower=1 room=5 {}"});
        QVERIFY(!keeper()->isAccessGranted(9, 5));
        QCOMPARE(m_users[7].rest(), QStringList{});
    }

    // A second device of a granted user, bound in the turn its session is made, gets the grants
    // on the next turn, as do the user's other connections; a user without grants gets nothing.
    void newSessionOfAGrantedUserHearsTheGrants()
    {
        keeper()->setRemoteControlEnabled(5, {9});
        keeper()->setRemoteControlEnabled(8, {9, 12});
        m_users[9].next(2);
        m_users[12].next(1);
        // Made by hand: its first UDP key event comes on that turn too, before or after.
        SessionClient second;
        second.client = m_fixture->connectClient();
        QVERIFY(second.client);
        second.session = m_fixture->createSession(9, ClientType::Android, QStringLiteral("token"));
        m_fixture->bind(*second.client, second.session);
        QStringList heard = second.next(3);
        QCOMPARE(heard.removeAll(QStringLiteral("UdpCryptKeyChangedEvent")), 1);
        QCOMPARE(heard, (QStringList{"RemoteControlEnabledEvent allower=1 room=5 {9}",
                                     "RemoteControlEnabledEvent allower=1 room=8 {9,12}"}));
        QCOMPARE(m_users[9].next(2), (QStringList{"RemoteControlEnabledEvent allower=1 room=5 {9}",
                                                  "RemoteControlEnabledEvent allower=1 room=8 {9,12}"}));
        SessionClient other = SessionClient::connect(*m_fixture, 7);
        QCOMPARE(other.rest(), QStringList{});
        QCOMPARE(m_users[12].rest(), QStringList{});
    }

    void allowersEndWithdrawsEveryGrant()
    {
        keeper()->setRemoteControlEnabled(5, {7, 9});
        keeper()->setRemoteControlEnabled(8, {12});
        m_users[7].next(1);
        m_users[9].next(1);
        m_users[12].next(1);
        delete m_allower.session;
        QCOMPARE(m_users[7].next(1), QStringList{"RemoteControlEnabledEvent allower=1 room=5 {}"});
        QCOMPARE(m_users[9].next(1), QStringList{"RemoteControlEnabledEvent allower=1 room=5 {}"});
        QCOMPARE(m_users[12].next(1), QStringList{"RemoteControlEnabledEvent allower=1 room=8 {}"});
    }
};

KORVEL_TEST_CLASS(tst_RemoteControlAccessKeeper)
#include "tst_remotecontrolaccesskeeper.moc"
