// Live session state over a real server and real TLS clients: presence decided and announced a
// turn after its inputs change, merged intercom summaries, session information events, session
// snapshots kept and restored across a restart, and the forced-password-change watcher.

#include "ServerFixture.h"

#include <korvel_server_core/sessions/IntercomSummaryManager.h>
#include <korvel_server_core/sessions/PresenceStatusManager.h>
#include <korvel_server_core/sessions/UserSession.h>
#include <korvel_server_core/sessions/UserSessionExpirer.h>
#include <korvel_server_core/sessions/UserSessionPool.h>
#include <korvel_server_core/sessions/UserSessionPreserver.h>

#include <client_server_protocol/src/CatalogueTwoMessages.h>
#include <client_server_protocol/src/SessionCallMessages.h>
#include <engine/Engine.h>
#include <engine/ServerPropertyEngine.h>
#include <engine/UserEngine.h>
#include <engine/UserSessionSnapshotEngine.h>
#include <engine/UserToRoomRelationEngine.h>
#include <persistent_data_entities/GlobalPermissions.h>
#include <persistent_data_entities/RoomPermissions.h>
#include <persistent_data_entities/User.h>
#include <persistent_data_entities/UserSessionSnapshot.h>

#include <test_support/LogCapture.h>
#include <test_support/TestMain.h>

#include <QDateTime>
#include <QTest>

using namespace client_server_protocol;

namespace
{
// Runs the event loop for at least 20 ms, so work that the server put off to a later turn is done
// and its messages go out. Without it a test sees only what was announced within the triggering
// call.
void settle()
{
    QTest::qWait(20);
}

// The presences announced for the user before the marker, by name.
QStringList presencesOf(TestClient& client, qint64 userId)
{
    // Reading consumes the messages, so each call reports what came since the previous read. An
    // empty list therefore means that nothing new was announced for this user, not that the
    // presence is unknown.
    QStringList names;
    for (const auto& message : client.readUpToMarker()) {
        if (message && message->type() == NetworkMessageType::PresenceStatusChangedEvent) {
            // The cast relies on the type check just before it. One event can carry the presences
            // of several users, so the map is searched for the wanted one and an event about
            // others adds nothing.
            const auto& statuses = static_cast<const PresenceStatusChangedEvent&>(*message).presenceStatuses();
            if (statuses.contains(userId))
                names << statuses.find(userId).value().name();
        }
    }
    return names;
}

// The audio rooms of each announced intercom summary before the marker.
QList<QList<qint64>> audioSummariesOf(TestClient& client)
{
    // One entry per event, in order of arrival and whoever the summary belongs to. Comparing the
    // whole list thus checks the number of announcements as well as their contents.
    QList<QList<qint64>> summaries;
    for (const auto& message : client.readUpToMarker()) {
        if (message && message->type() == NetworkMessageType::UserIntercomSummaryUpdatedEvent)
            summaries << static_cast<const UserIntercomSummaryUpdatedEvent&>(*message)
                             .userIntercomSummary()
                             .peersToReceiveAudioFrom()
                             .roomIds();
    }
    return summaries;
}

QList<UserSessionSnapshot> takeSnapshots(ServerFixture& f)
{
    // Asks the storage engine and not the session pool, so it also works after the server object
    // is gone, as the restart test needs.
    return f.engine()->userSessionSnapshotEngine()->takeAllUserSessionSnapshots();
}

// Builds a stored session by hand; lastAccessed is in milliseconds since the epoch, UTC.
// Everything but id, user, type and last access is fixed, so those alone decide what a restart
// does with it.
UserSessionSnapshot snapshotOf(const QByteArray& id, qint64 userId, ClientType type, qint64 lastAccessed)
{
    return UserSessionSnapshot(id, userId, UserSessionSnapshotProperties(type, QStringLiteral("device"), QString(), {}, false),
                               lastAccessed);
}
}

// Each test builds its own fixture, so no state passes from one test to the next and their order
// does not matter. Observers are drained before an action and read after it, which ties each
// announcement to its cause.
class tst_SessionState : public QObject
{
    Q_OBJECT

private:
    // Users 1 and 2 in room 10, administrator 4 in none, 5 in none. Observers: X of user 2, D of user 4.
    struct World
    {
        // Declared before the clients because members are destroyed in reverse order: both
        // connections go first and the server they talk to goes last.
        std::unique_ptr<ServerFixture> f;
        std::unique_ptr<TestClient> x, d;
    };

    // Returns an empty World when setup fails, since QVERIFY can't be used in a function that
    // returns a value. Callers must check w.f before anything else.
    World makeWorld()
    {
        World w;
        w.f = std::make_unique<ServerFixture>();
        if (!w.f->isValid())
            return {};
        for (qint64 userId : {1, 2, 4, 5})
            w.f->addUser(userId, userId == 4);
        w.f->addRoom(10, {1, 2});
        w.x = w.f->connectClient();
        w.d = w.f->connectClient();
        if (!w.x || !w.d)
            return {};
        w.f->bind(*w.x, w.f->createSession(2, ClientType::Windows));
        w.f->bind(*w.d, w.f->createSession(4, ClientType::Windows));
        // The observers' own logins cause announcements too. They are waited for and thrown away
        // here; otherwise the session events of user 2, for one, would be counted by the test that
        // expects an exact list.
        settle();
        w.x->readUpToMarker();
        w.d->readUpToMarker();
        return w;
    }

    // A session of the user with its own client, created and bound in one turn like a login.
    std::pair<UserSession*, std::unique_ptr<TestClient>> login(ServerFixture& f, qint64 userId,
                                                               ClientType type = ClientType::Windows,
                                                               const QString& token = {})
    {
        // Connecting comes first so that nothing waits between creating the session and binding
        // it. A session left unbound for a turn would be announced as Away, as the unbound web
        // session of user 5 is.
        auto client = f.connectClient();
        if (!client)
            return {};
        UserSession* session = f.createSession(userId, type, token);
        f.bind(*client, session);
        // The caller owns the client and must hold it for as long as the connection is needed. The
        // session is a plain pointer which a test may delete to end it, and which dangles once the
        // session has ended by itself.
        return {session, std::move(client)};
    }

private Q_SLOTS:
    void firstLoginIsAvailableAfterItsTurn()
    {
        World w = makeWorld();
        QVERIFY(w.f);
        auto [session, client] = login(*w.f, 1);
        QVERIFY(session);
        // Not within the login's own turn.
        QCOMPARE(presencesOf(*w.x, 1), QStringList());
        settle();
        // Three routes lead to the same news: X shares room 10 with user 1, D shares no room but
        // is an administrator, and the last client is the user's own.
        QCOMPARE(presencesOf(*w.x, 1), QStringList{"Available"});
        QCOMPARE(presencesOf(*w.d, 1), QStringList{"Available"});
        QCOMPARE(presencesOf(*client, 1), QStringList{"Available"});
    }

    void twoLoginsInOneTurnAnnounceOnce()
    {
        World w = makeWorld();
        QVERIFY(w.f);
        auto first = login(*w.f, 1);
        auto second = login(*w.f, 1, ClientType::Web);
        QVERIFY(first.first && second.first);
        settle();
        // The list must hold exactly one name. Both logins fall before the deferred decision, so a
        // decision per login would show up here as a second entry.
        QCOMPARE(presencesOf(*w.x, 1), QStringList{"Available"});
    }

    void presenceFollowsIdleAudioAndChoice()
    {
        World w = makeWorld();
        QVERIFY(w.f);
        auto [session, client] = login(*w.f, 1);
        QVERIFY(session);
        settle();
        w.x->readUpToMarker();
        PresenceStatusManager* presence = w.f->server()->presenceStatusManager();

        // The user has this one session, so its idle state alone decides between Away and
        // Available.
        session->setIdle(true);
        settle();
        QCOMPARE(presencesOf(*w.x, 1), QStringList{"Away"});
        session->setIdle(false);
        settle();
        QCOMPARE(presencesOf(*w.x, 1), QStringList{"Available"});

        // Camera alone is no meeting; audio is, listening or talking.
        session->setUserIntercomSummary(UserIntercomSummary(1, {}, {}, IntercomPeers({10}), IntercomPeers({10})));
        settle();
        QCOMPARE(presencesOf(*w.x, 1), QStringList());
        // The second argument is the audio received and the third the audio sent, so this is a
        // user who talks without listening. The listening case comes further down, under the
        // chosen status.
        session->setUserIntercomSummary(UserIntercomSummary(1, {}, IntercomPeers({10}), {}, {}));
        settle();
        QCOMPARE(presencesOf(*w.x, 1), QStringList{"BusyMeeting"});
        // A new summary replaces the session's former one entirely, so an empty one ends the
        // meeting.
        session->setUserIntercomSummary(UserIntercomSummary(1, {}, {}, {}, {}));
        settle();
        QCOMPARE(presencesOf(*w.x, 1), QStringList{"Available"});

        // A choice other than Available holds whatever the sessions do, until the last one goes.
        presence->setPresenceStatus(1, PresenceStatus::Sleeping);
        settle();
        QCOMPARE(presencesOf(*w.x, 1), QStringList{"Sleeping"});
        // Idle would otherwise give Away and the received audio BusyMeeting. Both inputs change
        // here, and the empty list shows that neither gets past the chosen Sleeping.
        session->setIdle(true);
        session->setUserIntercomSummary(UserIntercomSummary(1, IntercomPeers({10}), {}, {}, {}));
        settle();
        QCOMPARE(presencesOf(*w.x, 1), QStringList());
        delete session;
        settle();
        QCOMPARE(presencesOf(*w.x, 1), QStringList{"Offline"});
        // The stored status has to agree with the announced one: the choice of Sleeping does not
        // outlive the last session.
        QCOMPARE(presence->finalPresenceStatus(1), PresenceStatus(PresenceStatus::Offline));
    }

    void keptMobileSessionIsAwayUntilItEnds()
    {
        World w = makeWorld();
        QVERIFY(w.f);
        auto [session, client] = login(*w.f, 1, ClientType::iOS, QStringLiteral("token"));
        QVERIFY(session);
        settle();
        QCOMPARE(presencesOf(*w.x, 1), QStringList{"Available"});
        // A QPointer turns null when its object is destroyed, so it can tell a session that
        // survived the loss of its connection from one that was deleted. A plain pointer could not
        // be tested afterwards.
        QPointer<UserSession> kept = session;
        QVERIFY(client->closeAndWait());
        settle();
        QVERIFY(kept);
        // The session still exists but has no connection, which counts as Away. Offline comes only
        // when the session itself is deleted below.
        QCOMPARE(presencesOf(*w.x, 1), QStringList{"Away"});
        delete kept.data();
        settle();
        QCOMPARE(presencesOf(*w.x, 1), QStringList{"Offline"});
    }

    void queriedPresenceIsStoredWithoutEvent()
    {
        World w = makeWorld();
        QVERIFY(w.f);
        PresenceStatusManager* presence = w.f->server()->presenceStatusManager();
        // User 2 has a session from the fixture: Available was announced already; user 5 never seen.
        QCOMPARE(presence->finalPresenceStatus(5), PresenceStatus(PresenceStatus::Offline));
        QCOMPARE(presence->computeFinalPresenceStatus(2), PresenceStatus(PresenceStatus::Available));
        // The new session does not change the stored status within this turn: the query right
        // after it still answers Offline, and the decision falls during the wait.
        w.f->createSession(5, ClientType::Web);
        QCOMPARE(presence->finalPresenceStatus(5), PresenceStatus(PresenceStatus::Offline));
        settle();
        // Unbound web session: Away, announced to administrators (5 shares no room).
        QCOMPARE(presencesOf(*w.d, 5), QStringList{"Away"});
        QCOMPARE(presencesOf(*w.x, 5), QStringList());
        // Must be set before the call that logs. It also makes the message mandatory, as Qt Test
        // fails a test whose expected message never comes.
        QTest::ignoreMessage(QtCriticalMsg, "Must never enter here");
        // An empty set of sessions answers false, although "every one is idle" would hold for it
        // in the logical sense.
        QVERIFY(!presence->isEveryUserSessionIsIdleOrNoConnections({}));
    }

    void intercomSummariesMergeAndWithdraw()
    {
        World w = makeWorld();
        QVERIFY(w.f);
        auto first = login(*w.f, 1);
        auto second = login(*w.f, 1, ClientType::Web);
        QVERIFY(first.first && second.first);
        settle();
        w.x->readUpToMarker();
        // No waiting is needed in this test before reading: unlike presence, merged summaries are
        // announced within the call that changes them.
        first.first->setUserIntercomSummary(UserIntercomSummary(1, IntercomPeers({5}), {}, {}, {}));
        second.first->setUserIntercomSummary(UserIntercomSummary(1, IntercomPeers({7, 5}), {}, {}, {}));
        // The user's summary is the union over the sessions: {5} alone first, then {5} with {7,5},
        // which gives {5,7} with room 5 named once.
        QCOMPARE(audioSummariesOf(*w.x), (QList<QList<qint64>>{{5}, {5, 7}}));
        // The union stays {5,7}, as the first session still holds room 5 and the second room 7. It
        // is announced again all the same, so peers can receive equal sets in a row.
        second.first->setUserIntercomSummary(UserIntercomSummary(1, IntercomPeers({7}), {}, {}, {}));
        QCOMPARE(audioSummariesOf(*w.x), (QList<QList<qint64>>{{5, 7}}));
        // The ending session withdraws its part at once: the peers see the remaining {7}.
        delete first.first;
        QCOMPARE(audioSummariesOf(*w.x), (QList<QList<qint64>>{{7}}));
        QCOMPARE(w.f->server()->intercomSummaryManager()->userIntercomSummary(1),
                 UserIntercomSummary(1, IntercomPeers({7}), {}, {}, {}));
        // Ending with an empty summary says nothing; the user in no room reaches nobody.
        UserSession* empty = w.f->createSession(1, ClientType::MacOS);
        delete empty;
        UserSession* loner = w.f->createSession(5, ClientType::MacOS);
        loner->setUserIntercomSummary(UserIntercomSummary(5, IntercomPeers({10}), {}, {}, {}));
        QCOMPARE(audioSummariesOf(*w.x), QList<QList<qint64>>());
        // This is the first read from D since the setup, so it covers the whole test: being an
        // administrator brings none of these summaries, not even those of user 1.
        QCOMPARE(audioSummariesOf(*w.d), QList<QList<qint64>>());
        // A user with no summary yields an empty one that carries the asked user id, so callers
        // need no separate case for unknown users.
        QCOMPARE(w.f->server()->intercomSummaryManager()->userIntercomSummary(9), UserIntercomSummary(9, {}, {}, {}, {}));
    }

    void intercomSummariesFollowPermissionsAndMemberships()
    {
        World w = makeWorld();
        QVERIFY(w.f);
        // Only user 1 is in this room. X is still told of it below, because peers receive the
        // whole set and not just the rooms they share.
        w.f->addRoom(12, {1});
        UserSession* session = w.f->createSession(1, ClientType::Windows);
        session->setUserIntercomSummary(UserIntercomSummary(1, IntercomPeers({10, 12}), IntercomPeers({10}), {}, {}));
        QCOMPARE(session->userIntercomSummary(),
                 UserIntercomSummary(1, IntercomPeers({10, 12}), IntercomPeers({10}), {}, {}));
        // The announcement of the summary set above is discarded, so the lists below hold only
        // what the permission changes cause.
        settle();
        w.x->readUpToMarker();
        ServerPropertyEngine* properties = w.f->engine()->serverPropertyEngine();

        // A switch outside the intercom leaves every summary alone.
        RoomPermissions permissions = properties->basicPublicRoomPermissions();
        permissions.setCanSendNudge(PermissionState::Denied);
        properties->setBasicPublicRoomPermissions(permissions);
        QCOMPARE(audioSummariesOf(*w.x), QList<QList<qint64>>());

        // Talking withdrawn: the streamed set empties; listening stays.
        permissions.setCanIntercomTalk(PermissionState::Denied);
        properties->setBasicPublicRoomPermissions(permissions);
        // Checked without waiting: the session's summary is already cut back when the property
        // setter returns.
        QCOMPARE(session->userIntercomSummary(), UserIntercomSummary(1, IntercomPeers({10, 12}), {}, {}, {}));
        QCOMPARE(audioSummariesOf(*w.x), (QList<QList<qint64>>{{10, 12}}));

        // A membership deleted takes its room out of the summary.
        w.f->engine()->userToRoomRelationEngine()->deleteUserToRoomRelation(1, 12);
        // Only room 12 goes, and the audio sent stays empty because talking is still denied.
        QCOMPARE(session->userIntercomSummary(), UserIntercomSummary(1, IntercomPeers({10}), {}, {}, {}));
    }

    void sessionInformationEventsGoToTheUsersClients()
    {
        World w = makeWorld();
        QVERIFY(w.f);
        // X belongs to user 2; a second session of user 2 logs in, binds a second connection and ends.
        auto [session, client] = login(*w.f, 2, ClientType::Web);
        QVERIFY(session);
        // Taken while the session exists. It ends with its last connection, and the deletion event
        // further down must still be matched to it.
        const QByteArray hash = session->userSessionIdHash();
        settle();
        QList<int> types;
        UserSessionInfo created;
        for (const auto& message : w.x->readUpToMarker()) {
            if (message->type() == NetworkMessageType::UserSessionCreatedEvent) {
                created = static_cast<const UserSessionCreatedEvent&>(*message).userSessionInfo();
                types << message->type().intValue();
            } else if (message->type() == NetworkMessageType::UserSessionInfoUpdatedEvent) {
                types << message->type().intValue();
            }
        }
        // The types are kept in order of arrival, so this checks that exactly two such events came
        // and in which order.
        QCOMPARE(types, (QList<int>{290, 292}));
        QCOMPARE(created.userSessionIdHash(), hash);
        // The IPv4 loopback address as one integer, highest byte first: 0x7f is 127. The test
        // client connects from the same machine.
        QCOMPARE(created.clientIpV4Address(), quint32(0x7f000001));
        QCOMPARE(created.clientType(), ClientType(ClientType::Web));
        // The administrator, another user, hears nothing of it.
        for (const auto& message : w.d->readUpToMarker())
            QVERIFY(message->type() != NetworkMessageType::UserSessionCreatedEvent);

        // The last connection goes: a changed event with no address, then the deletion.
        QVERIFY(client->closeAndWait());
        settle();
        QList<QSharedPointer<NetworkMessage>> after = w.x->readUpToMarker();
        // Other events, such as presence changes, arrive in between and are dropped, so the
        // positions below refer to these two types alone.
        after.removeIf([](const auto& message) {
            return message->type() != NetworkMessageType::UserSessionInfoUpdatedEvent
                   && message->type() != NetworkMessageType::UserSessionDeletedEvent;
        });
        // Checked before the list is indexed, as a failed comparison leaves the test at once.
        QCOMPARE(after.size(), 2);
        QCOMPARE(static_cast<const UserSessionInfoUpdatedEvent&>(*after[0]).userSessionInfo().clientIpV4Address(), quint32(0));
        QCOMPARE(static_cast<const UserSessionDeletedEvent&>(*after[1]).userSessionIdHash(), hash);
    }

    void snapshotsFollowPreservableSessions()
    {
        ServerFixture f;
        QVERIFY(f.isValid());
        f.addUser(1);
        UserSession* windows = f.createSession(1, ClientType::Windows);
        UserSession* web = f.createSession(1, ClientType::Web);
        UserSession* ios = f.createSession(1, ClientType::iOS, QStringLiteral("device"));
        // Android without a token is not preservable, while the iOS session above, which has one,
        // is stored.
        UserSession* android = f.createSession(1, ClientType::Android);
        // Both values are set after the session was created, so finding them in the snapshot shows
        // that it follows later changes and is not just written once.
        ios->setVoIpDeviceToken(QStringLiteral("voip"));
        ios->setPushNotificationEncryptionKey(QByteArray(32, 'k'));
        QVERIFY(!UserSessionPreserver::isPreservable(windows));
        QVERIFY(!UserSessionPreserver::isPreservable(android));
        // Ending a session takes its snapshot along.
        delete web;
        const QList<UserSessionSnapshot> stored = takeSnapshots(f);
        // Four sessions were made and one snapshot is left: Windows and Android never had one, and
        // that of the Web session went with it.
        QCOMPARE(stored.size(), 1);
        QCOMPARE(stored.first().userSessionId(), ios->userSessionId());
        QCOMPARE(stored.first().properties().voIPDeviceToken(), QStringLiteral("voip"));
        QCOMPARE(stored.first().properties().pushNotificationEncryptionKey(), QByteArray(32, 'k'));
    }

    void restartRestoresLiveSnapshots()
    {
        ServerFixture f;
        QVERIFY(f.isValid());
        f.addUser(1);
        UserSession* kept = f.createSession(1, ClientType::Web);
        const QByteArray keptId = kept->userSessionId();
        f.createSession(1, ClientType::Windows);
        // Shutdown tells the preserver nothing: the Web snapshot stays.
        f.deleteServer();
        // Deleting the server ends its sessions as well, but unlike the single delete in the
        // previous test this leaves the snapshot in place. The Windows session, live until then,
        // has none.
        QList<UserSessionSnapshot> stored = takeSnapshots(f);
        QCOMPARE(stored.size(), 1);
        QCOMPARE(stored.first().userSessionId(), keptId);

        // Taken before the restart, so a last access at or after it can only have been set by the
        // restart.
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        UserSessionSnapshotEngine* snapshots = f.engine()->userSessionSnapshotEngine();
        // Ages are in milliseconds: 1000 * 1000 is 1,000 seconds, about 17 minutes, and is
        // restored; 2,000 seconds, about 33 minutes, is too old. The limit for Web sessions lies
        // between the two.
        snapshots->saveUserSessionSnapshot(snapshotOf(keptId, 1, ClientType::Web, now - 1000 * 1000));
        snapshots->saveUserSessionSnapshot(snapshotOf(QByteArray(32, 'o'), 1, ClientType::Web, now - 2000 * 1000));
        // Just accessed, so age can't be what rules it out: no timeout is defined for this type,
        // which counts as expired and logs the critical message expected below.
        snapshots->saveUserSessionSnapshot(snapshotOf(QByteArray(32, 'w'), 1, ClientType::Windows, now));
        // Has to exist before the server starts, because the lines it must catch are logged during
        // the start.
        LogCapture log;
        f.startServer();
        QCOMPARE(f.sessions()->userSessionCount(), 1);
        UserSession* restored = f.sessions()->findUserSession(keptId);
        QVERIFY(restored);
        QCOMPARE(restored->clientType(), ClientType(ClientType::Web));
        // Restoring counts as an access. Had the stored time been kept, it would lie 1,000 seconds
        // before now.
        QVERIFY(restored->expirer()->lastAccessedByClientUtcMillis() >= now);
        QVERIFY(log.texts(QtDebugMsg).contains(QStringLiteral("1 UserSession-s restored from UserSessionSnapshot-s.")));
        QVERIFY(log.texts(QtCriticalMsg).contains(QStringLiteral("Timeout is not defined, consider the UserSessionSnapshot expired")));
        // What stays stored is the restored session, with its fresh last access.
        stored = takeSnapshots(f);
        // The expired snapshot and the Windows one are gone from storage too, so a further restart
        // would not meet them again.
        QCOMPARE(stored.size(), 1);
        QCOMPARE(stored.first().userSessionId(), keptId);
        QVERIFY(stored.first().lastAccessedByClientUtcMillis() >= now);
    }

    void noSnapshotNoRestoreLine()
    {
        ServerFixture f;
        QVERIFY(f.isValid());
        LogCapture log;
        f.startServer();
        // With nothing to restore the line is left out, not logged with a count of 0. The filter
        // looks for the part after the number, so it would catch any count.
        QVERIFY(log.texts(QtDebugMsg).filter(QStringLiteral("restored from UserSessionSnapshot")).isEmpty());
    }

    void withdrawnPasswordChangeClearsForcedMarks_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<int>("updates");
        // Of three users, 1 and 2 carry the mark, so withdrawing the permission updates two of
        // them.
        QTest::newRow("Granted to Denied") << int(PermissionState::Granted) << int(PermissionState::Denied) << 2;
        // The rows that start from Denied expect no update: the step from Granted to Denied clears
        // the marks, not the mere state of being denied.
        QTest::newRow("Denied to Inherited") << int(PermissionState::Denied) << int(PermissionState::Inherited) << 0;
        QTest::newRow("Denied to Granted") << int(PermissionState::Denied) << int(PermissionState::Granted) << 0;
        QTest::newRow("Denied to Denied") << int(PermissionState::Denied) << int(PermissionState::Denied) << 0;
    }

    void withdrawnPasswordChangeClearsForcedMarks()
    {
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(int, updates);
        ServerFixture f;
        QVERIFY(f.isValid());
        UserEngine* users = f.engine()->userEngine();
        ServerPropertyEngine* properties = f.engine()->serverPropertyEngine();
        GlobalPermissions permissions = properties->basicGlobalPermissions();
        permissions.setCanChangePassword(PermissionState::fromInt(from));
        // The starting permission is set before any user is marked, so this change has no marks to
        // clear and the step under test begins with them intact.
        properties->setBasicGlobalPermissions(permissions);
        for (qint64 userId : {1, 2, 3}) {
            f.addUser(userId);
            User user = users->findUserByUserId(userId);
            UserProperties userProperties = user.properties();
            // User 3 stays unmarked as a control: an update sent to every user would give 3 events
            // where 2 are expected.
            userProperties.setIsUserForcedToChangeItsPassword(userId != 3);
            user.setProperties(userProperties);
            // The changed properties reach storage only through this call; the user and its
            // properties above are local copies.
            users->updateUser(user);
        }
        int seen = 0;
        // Connected after the users were prepared, since their own updates raise the same event
        // type and would be counted.
        QObject::connect(f.engine(), &Engine::engineEvent, f.engine(), [&seen](const EngineEvent& event) {
            // The comparison adds 1 for a user update and 0 for any other engine event.
            seen += event.type() == EngineEventType::UserUpdatedEngineEvent;
        });
        permissions.setCanChangePassword(PermissionState::fromInt(to));
        properties->setBasicGlobalPermissions(permissions);
        // Read straight after the setter, so the updates have to happen within that call and not
        // on a later turn.
        QCOMPARE(seen, updates);
        for (qint64 userId : {1, 2})
            QCOMPARE(users->findUserByUserId(userId).properties().isUserForcedToChangeItsPassword(), updates == 0);
    }
};

KORVEL_TEST_CLASS(tst_SessionState)
#include "tst_sessionstate.moc"
