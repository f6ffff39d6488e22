// The decision value, the watcher base (when it announces a decision) and the effective
// permissions merged over the stored layers, on a real engine.

#include "PermissionFixture.h"

#include <test_support/TestMain.h>

#include <permission_watchers/ClonePublicRoomPermissionWatcher.h>
#include <permission_watchers/DownloadAttachmentPermissionWatcher.h>
#include <permission_watchers/ModeratePublicRoomPermissionWatcher.h>
#include <permission_watchers/PermissionUtil.h>
#include <permission_watchers/PermissionWatcher.h>
#include <permission_watchers/SetRoomPinnedOrArchivedOrMutedPermissionWatcher.h>
#include <permission_watchers/ShareScreenPermissionWatcher.h>
#include <permission_watchers/UpdateTextMessagePermissionWatcher.h>

#include <engine/ServerPropertyEngine.h>
#include <engine/UserEngine.h>

#include <persistent_data_entities/GlobalPermissions.h>
#include <persistent_data_entities/User.h>

#include <QSignalSpy>
#include <QTest>

#include <functional>
#include <memory>
#include <typeinfo>

using namespace permission_test;

namespace
{
// Decides whatever the test sets; counts the changes it announces from its very construction.
class ScriptedWatcher : public PermissionWatcher
{
public:
    // The base constructor knows nothing of m_next, so the first decision is made here in the
    // body, where the virtual call reaches this class's determinePermission and m_next is already
    // set.
    ScriptedWatcher(const Permission& first, Engine* engine) : PermissionWatcher(Member, engine), m_next(first)
    {
        // Connected before the first updatePermission, because a signal emitted earlier would be
        // lost and a watcher that starts out granted would count 0 changes instead of 1.
        connect(this, &PermissionWatcher::changed, this, [this] {
            ++changes;
        });
        updatePermission();
    }
    PermissionWatcher* clone(QObject* parent) const override
    {
        // The copy is built from the current script, not from the first one, and counts its own
        // changes from 0. The parent is set afterwards since the constructor takes none.
        auto* copy = new ScriptedWatcher(m_next, m_engine);
        copy->setParent(parent);
        return copy;
    }
    void decideAgain(const Permission& next)
    {
        // The new answer must be stored before updatePermission runs, as that call reads it back
        // through determinePermission and compares it with the held decision.
        m_next = next;
        updatePermission();
    }
    bool requesterIsActiveAdmin() const { return isRequesterActiveAdmin(); }
    int changes = 0;

protected:
    Permission determinePermission() const override { return m_next; }

private:
    Permission m_next;
};

// Only the base's own decision.
class UndecidedWatcher : public PermissionWatcher
{
public:
    using PermissionWatcher::PermissionWatcher;
    // baseDecisionDenies, the one test using this class, makes no clone, so null is enough here.
    PermissionWatcher* clone(QObject*) const override { return nullptr; }
    // Asks determinePermission directly, past updatePermission, so the held decision stays as it
    // was and the answer can be checked on its own.
    Permission decide() const { return determinePermission(); }
};

// Short names keep the rows of the merge table readable as basic/room/personal, such as G/D/I.
const PermissionState G = PermissionState::Granted;
const PermissionState D = PermissionState::Denied;
const PermissionState I = PermissionState::Inherited;

// The keys of the set that are Denied.
QList<int> deniedKeys(const RoomPermissions& permissions)
{
    QList<int> keys;
    // Keys count from 1 up to and including kCount, so the list comes out ascending and the
    // expected lists in the tests must be written in ascending order too.
    for (int key = 1; key <= RoomPermissions::kCount; ++key) {
        // A resolved set should hold nothing but Granted and Denied. Any other state is added as a
        // negative number, so a key 9 left Inherited gives -9, which matches neither an expected
        // {9} nor an expected empty list, and the failure output names the key.
        if (permissions.state(key) == PermissionState::Denied)
            keys.append(key);
        else if (permissions.state(key) != PermissionState::Granted)
            keys.append(-key);
    }
    return keys;
}
}

class tst_PermissionUtil : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs the private slots as tests, and calls the slot with the _data suffix first to
    // fill the table for the test of the same name. Renaming one of a pair without the other cuts
    // the test off from its rows.
    void permissionText_data();
    void permissionText();
    void changedOnlyForAnotherDecision();
    void baseDecisionDenies();
    void activeAdminAndModeratorTests();
    void watcherDecidesAgainAfterEngineEvents();
    void cloneIsTheSameWatcherUnderTheGivenParent_data();
    void cloneIsTheSameWatcherUnderTheGivenParent();
    void pinArchiveMuteDecidesAgainOnlyOnUpdatesOfItsRoom();

    void mergeOfThreeLayers_data();
    void mergeOfThreeLayers();
    void administratorsModeratorsPrivateRoomsAndUnknownUsers();
    void dependencies_data();
    void dependencies();
    void globalPermissions();
    void textMessageForNewAttachment();
};

void tst_PermissionUtil::permissionText_data()
{
    QTest::addColumn<bool>("isGranted");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<QString>("text");
    QTest::newRow("granted") << true << QString() << QStringLiteral("Permission granted.");
    // A grant can carry a reason, here "x", but the text must not show it.
    QTest::newRow("granted, a reason is not shown")
        << true << QStringLiteral("x") << QStringLiteral("Permission granted.");
    QTest::newRow("denied without reason") << false << QString() << QStringLiteral("Permission denied.");
    QTest::newRow("denied with reason") << false << QStringLiteral("Admin rights required")
                                        << QStringLiteral("Permission denied: Admin rights required.");
    // The text closes with one full stop in both cases: "Admin rights required" gets one added,
    // while a reason that already ends in one must not end in two.
    QTest::newRow("reason ending in a full stop") << false << QStringLiteral("UserStatus must be active.")
                                                  << QStringLiteral("Permission denied: UserStatus must be active.");
}

void tst_PermissionUtil::permissionText()
{
    QFETCH(bool, isGranted);
    QFETCH(QString, reason);
    QFETCH(QString, text);
    QCOMPARE(Permission(isGranted, reason).toString(), text);
}

void tst_PermissionUtil::changedOnlyForAnotherDecision()
{
    PermissionFixture fixture;
    // The held decision starts as a denial without reason: deciding the same announces nothing.
    ScriptedWatcher quiet(Permission(false, QString()), fixture.engine());
    // Even the very first decision is announced just when it differs from the starting denial, so
    // a watcher that begins as denied without reason is silent.
    QCOMPARE(quiet.changes, 0);

    ScriptedWatcher watcher(Permission(true, QString()), fixture.engine());
    // From the initial denial to a grant: the first decision itself is a change.
    QCOMPARE(watcher.changes, 1);
    watcher.decideAgain(Permission(true, QString()));
    QCOMPARE(watcher.changes, 1);
    // Grant and reason both change here. The two steps after it change the reason alone, then just
    // its first letter, so reasons are compared with regard to case.
    watcher.decideAgain(Permission(false, QStringLiteral("one")));
    QCOMPARE(watcher.changes, 2);
    watcher.decideAgain(Permission(false, QStringLiteral("other")));
    QCOMPARE(watcher.changes, 3);
    watcher.decideAgain(Permission(false, QStringLiteral("Other")));
    QCOMPARE(watcher.changes, 4);
    // The last decision is the one held, not merely the last one announced.
    QCOMPARE(watcher.permission(), Permission(false, QStringLiteral("Other")));

    // Denied like the starting value, but with a reason, which is enough to make it another
    // decision.
    ScriptedWatcher withReason(Permission(false, QStringLiteral("why")), fixture.engine());
    QCOMPARE(withReason.changes, 1);
}

void tst_PermissionUtil::baseDecisionDenies()
{
    PermissionFixture fixture;
    UndecidedWatcher watcher(Member, fixture.engine());
    // Nothing called updatePermission on this watcher, so what it holds is the starting value and
    // not a result of determinePermission.
    QCOMPARE(watcher.permission(), Permission(false, QString()));
    // The expected message has to be registered before the call that logs it. Qt Test also fails
    // the test when the message does not come, so this checks the log as well as the returned
    // denial.
    QTest::ignoreMessage(QtCriticalMsg, "Implement me in subclass");
    QCOMPARE(watcher.decide(), Permission(false, QString()));
}

void tst_PermissionUtil::activeAdminAndModeratorTests()
{
    PermissionFixture fixture;
    Engine* engine = fixture.engine();
    QVERIFY(PermissionWatcher::isActiveAdmin(Admin, engine));
    // The four cases fail for different reasons: two have the administrator role but are not
    // Active, one is Active without the role, and 99 has no user at all.
    for (const qint64 userId : {qint64(SuspendedAdmin), qint64(DeletingAdmin), qint64(Member), qint64(Nobody)})
        QVERIFY2(!PermissionWatcher::isActiveAdmin(userId, engine), qPrintable(QString::number(userId)));
    // The overload taking a User must cope with a null one and deny it.
    QVERIFY(!PermissionWatcher::isActiveAdmin(User()));
    // The scripted watcher's requester is fixed to Member, so this shows that the base asks about
    // its own requester and not about whoever is an administrator in the engine.
    QVERIFY(!ScriptedWatcher(Permission(), engine).requesterIsActiveAdmin());

    QVERIFY(PermissionWatcher::isRoomModerator(Moderator, Hall, engine));
    // Member has a relation to the hall, just not as moderator, so this is a plain false with
    // nothing logged, unlike the outsider below.
    QVERIFY(!PermissionWatcher::isRoomModerator(Member, Hall, engine));
    // The inner quotes belong to the expected text, because a QString streamed into a Qt debug
    // message is printed in quotes. Without them the message would not match and the test would
    // fail.
    QTest::ignoreMessage(QtCriticalMsg, "\"UserToRoomRelation not found by userId=8 and roomId=10.\"");
    QVERIFY(!PermissionWatcher::isRoomModerator(Outsider, Hall, engine));
}

void tst_PermissionUtil::watcherDecidesAgainAfterEngineEvents()
{
    PermissionFixture fixture;
    // Granted by the member's personal layer over the room's denial.
    ShareScreenPermissionWatcher screen(Hall, Member, fixture.engine());
    // The spy is attached after construction, so the decision made there is not counted and the
    // counts below start from 0.
    QSignalSpy screenChanges(&screen, &PermissionWatcher::changed);
    QVERIFY(screen.permission().isGranted);

    // An event that changes nothing for it: decided again, nothing announced.
    fixture.setRoomSwitches(Lobby, true, true);
    QCOMPARE(screenChanges.count(), 0);

    // The basic set now denies what the layers above cannot grant back.
    fixture.engine()->serverPropertyEngine()->setBasicPublicRoomPermissions(
        with(PermissionFixture::hallBasicPublicPermissions(), 18, D));
    // Basic Denied, room Denied, personal Granted now gives Denied: the personal grant could lift
    // the room's denial but not the basic one. One announcement, although the event came through
    // the engine and not through a call on the watcher.
    QCOMPARE(screenChanges.count(), 1);
    QCOMPARE(screen.permission(), Permission(false, QString()));

    // Only the reason changes: announced as well.
    ModeratePublicRoomPermissionWatcher moderate(Lobby, Member, fixture.engine());
    QSignalSpy moderateChanges(&moderate, &PermissionWatcher::changed);
    // Member 5 is not in room 11, so the check stops at the membership. Once he is added it gets
    // one step further and stops at the missing role, which is still a denial but with another
    // text.
    QCOMPARE(moderate.permission().denialReason,
             QStringLiteral("UserToRoomRelation not found by userId=5 and roomId=11."));
    fixture.addMember(Member, Lobby);
    QCOMPARE(moderateChanges.count(), 1);
    QCOMPARE(moderate.permission(), Permission(false, QStringLiteral("Moderator or admin rights required")));

    // A clone decides by itself, with the same arguments.
    std::unique_ptr<PermissionWatcher> copy(moderate.clone(nullptr));
    // The clone is made after the membership changed, and must arrive at the same later reason
    // rather than at the first one.
    QCOMPARE(copy->permission(), moderate.permission());
    QCOMPARE(copy->requesterUserId(), qint64(Member));
}

using MakeWatcher = std::function<PermissionWatcher*(Engine*)>;

void tst_PermissionUtil::cloneIsTheSameWatcherUnderTheGivenParent_data()
{
    // The column holds factories and not watchers, because the data function runs before the test
    // body has built the fixture whose engine a watcher needs.
    QTest::addColumn<MakeWatcher>("make");
    QTest::addColumn<bool>("granted");
    QTest::newRow("the arguments alone") << MakeWatcher([](Engine* engine) -> PermissionWatcher* {
        return new ShareScreenPermissionWatcher(Hall, Member, engine);
    }) << true;
    // Uses the constructor for a single id, which the clone has to carry over as a list. The
    // administrator is not in room 20 and is denied; a clone that lost the id would be granted,
    // since an empty list of attachments is granted to anyone who asks in the decision table.
    QTest::newRow("one id for a list") << MakeWatcher([](Engine* engine) -> PermissionWatcher* {
        return new DownloadAttachmentPermissionWatcher(qint64(PrivateFile), Admin, engine);
    }) << false;
    // The form without a new type. It is a separate case from the next one because the clone has
    // to remember whether a type was given at all.
    QTest::newRow("no new type") << MakeWatcher([](Engine* engine) -> PermissionWatcher* {
        return new UpdateTextMessagePermissionWatcher(Hello, Moderator, engine);
    }) << true;
    // Message 100 is already Regular, so asking for Regular is denied even to its author. A clone
    // that dropped the type would grant, and the comparison would show it.
    QTest::newRow("a new type") << MakeWatcher([](Engine* engine) -> PermissionWatcher* {
        return new UpdateTextMessagePermissionWatcher(Hello, TextMessageType::Regular, Author, engine);
    }) << false;
    QTest::newRow("refining another watcher") << MakeWatcher([](Engine* engine) -> PermissionWatcher* {
        return new ClonePublicRoomPermissionWatcher(Hall, Member, engine);
    }) << true;
}

void tst_PermissionUtil::cloneIsTheSameWatcherUnderTheGivenParent()
{
    QFETCH(MakeWatcher, make);
    QFETCH(bool, granted);
    PermissionFixture fixture;
    // Declared after the fixture, so it is destroyed before the engine it refers to. The order of
    // these locals matters for that reason.
    const std::unique_ptr<PermissionWatcher> watcher(make(fixture.engine()));
    QCOMPARE(watcher->permission().isGranted, granted);
    // The parent owns the clone and deletes it at the end of the test, before the watcher and the
    // fixture go. The raw pointer below must therefore not be deleted by hand.
    QObject parent;
    PermissionWatcher* copy = watcher->clone(&parent);
    QCOMPARE(copy->parent(), &parent);
    // Dereferencing gives typeid the dynamic type, so a subclass that inherited the clone of the
    // class it refines, instead of overriding it, would fail here.
    QCOMPARE(typeid(*copy), typeid(*watcher));
    QCOMPARE(copy->requesterUserId(), watcher->requesterUserId());
    QCOMPARE(copy->permission(), watcher->permission());
    // Both decide again on the same change.
    fixture.engine()->serverPropertyEngine()->setBasicPublicRoomPermissions(RoomPermissions::allDenied());
    // The basic set is shared by both, and no decision is asked for explicitly. Watchers that stay
    // equal after the change show that the clone is connected to the engine like the one it was
    // made from.
    QCOMPARE(copy->permission(), watcher->permission());
}

void tst_PermissionUtil::pinArchiveMuteDecidesAgainOnlyOnUpdatesOfItsRoom()
{
    PermissionFixture fixture;
    // Registered before the watcher is built, because its constructor already decides and logs
    // that user 8 has no relation to room 10.
    QTest::ignoreMessage(QtCriticalMsg, "\"UserToRoomRelation not found by userId=8 and roomId=10.\"");
    SetRoomPinnedOrArchivedOrMutedPermissionWatcher watcher(Hall, Outsider, fixture.engine());
    QSignalSpy changes(&watcher, &PermissionWatcher::changed);
    QCOMPARE(watcher.permission(), Permission(false, QString()));

    // Creations and updates elsewhere are not heard.
    fixture.addMember(Outsider, Hall);
    fixture.setModerator(Author, Lobby, true);
    // User 8 is a member by now, yet the held decision is still the old denial: neither the new
    // relation in the hall nor the update in room 11 made the watcher decide again.
    QCOMPARE(changes.count(), 0);
    QCOMPARE(watcher.permission(), Permission(false, QString()));

    // Any member's update in its room is: the new membership is seen.
    fixture.setModerator(Author, Hall, true);
    // The update concerns user 6, not the requester. It makes the watcher decide again, and that
    // decision reads the relation added earlier.
    QCOMPARE(changes.count(), 1);
    QVERIFY(watcher.permission().isGranted);

    QTest::ignoreMessage(QtCriticalMsg, "\"Room not found by roomId=98.\"");
    // decide gives the answer without a watcher object. For a room that does not exist it logs the
    // missing room and denies without putting that text into the reason.
    QCOMPARE(SetRoomPinnedOrArchivedOrMutedPermissionWatcher::decide(NoRoom, Member, fixture.engine()),
             Permission(false, QString()));
}

void tst_PermissionUtil::mergeOfThreeLayers_data()
{
    // The rows follow one rule: basic Denied stays Denied; otherwise a personal Granted or Denied
    // decides; with a personal Inherited the room's Denied denies, and its Granted or Inherited
    // leaves the basic grant standing.
    QTest::addColumn<PermissionState>("basic");
    QTest::addColumn<PermissionState>("specific");
    QTest::addColumn<PermissionState>("personal");
    QTest::addColumn<bool>("isModerator");
    QTest::addColumn<PermissionState>("effective");
    // basic / room's own (restrictive) / personal
    QTest::newRow("G/D/G: the personal layer lifts the room's denial") << G << D << G << false << G;
    // Same upper layers as in G/D/G, but with the basic set denying: personal Granted lifts the
    // room's denial and still meets the basic one, so the result is Denied.
    QTest::newRow("D/D/G: not what the basic set denies") << D << D << G << false << D;
    QTest::newRow("D/G/G") << D << G << G << false << D;
    QTest::newRow("D/I/G") << D << I << G << false << D;
    QTest::newRow("G/G/I: a restrictive Granted passes") << G << G << I << false << G;
    // The room's own set can restrict but not extend: with basic Denied its Granted has no effect.
    QTest::newRow("D/G/I: a restrictive Granted grants nothing") << D << G << I << false << D;
    QTest::newRow("G/D/I") << G << D << I << false << D;
    QTest::newRow("G/D/D") << G << D << D << false << D;
    QTest::newRow("G/G/D") << G << G << D << false << D;
    // Here the room says nothing and the basic set grants, so the denial can come from the
    // personal layer alone.
    QTest::newRow("G/I/D") << G << I << D << false << D;
    QTest::newRow("G/I/I") << G << I << I << false << G;
    QTest::newRow("D/I/I") << D << I << I << false << D;
    // For a moderator the two upper layers are skipped. G/D/D is Denied for a plain member and
    // Granted here, and in the next row two grants above a basic denial do not help either.
    QTest::newRow("moderator: basic alone, G/D/D") << G << D << D << true << G;
    QTest::newRow("moderator: basic alone, D/G/G") << D << G << G << true << D;
}

void tst_PermissionUtil::mergeOfThreeLayers()
{
    QFETCH(PermissionState, basic);
    QFETCH(PermissionState, specific);
    QFETCH(PermissionState, personal);
    QFETCH(bool, isModerator);
    QFETCH(PermissionState, effective);
    PermissionFixture fixture;
    const int reactions = 9; // canReactToTextMessagesWithEmojiInMainThread: depends on nothing
    // The basic set is replaced as a whole, starting from all granted, because the fixture's own
    // set denies another key, which would turn up in the list checked at the end.
    fixture.engine()->serverPropertyEngine()->setBasicPublicRoomPermissions(
        with(RoomPermissions::allGranted(), reactions, basic));
    // The default set is all Inherited, so just the tested key has an opinion in this layer. The
    // same goes for the personal set, and both also take the place of what the fixture stored for
    // the hall.
    fixture.setSpecificRoomPermissions(Hall, with(RoomPermissions(), reactions, specific));
    fixture.setPersonalRoomPermissions(Member, Hall, with(RoomPermissions(), reactions, personal));
    fixture.setModerator(Member, Hall, isModerator);

    const RoomPermissions permissions = PermissionUtil::effectiveRoomPermissions(Member, Hall, fixture.engine());
    QCOMPARE(permissions.state(reactions), effective);
    // Looks at the whole set: with effective Denied exactly {9} may be denied, otherwise nothing.
    // This catches a layer leaking into other keys and a key left Inherited, which would appear as
    // a negative number.
    QCOMPARE(deniedKeys(permissions), effective == D ? QList<int>{reactions} : QList<int>{});
}

void tst_PermissionUtil::administratorsModeratorsPrivateRoomsAndUnknownUsers()
{
    PermissionFixture fixture;
    Engine* engine = fixture.engine();
    // An Active administrator has every permission, but only as a member.
    QCOMPARE(PermissionUtil::effectiveRoomPermissions(Admin, Hall, engine), RoomPermissions::allGranted());
    // The administrator belongs to the hall but not to the lobby, so the role alone gives nothing.
    QCOMPARE(PermissionUtil::effectiveRoomPermissions(Admin, Lobby, engine), RoomPermissions::allDenied());
    // One who is not Active counts as any member: the basic denial (nudge), the room's (screen).
    QCOMPARE(deniedKeys(PermissionUtil::effectiveRoomPermissions(SuspendedAdmin, Hall, engine)), (QList<int>{18, 19}));
    // The moderator has the basic public set alone.
    QCOMPARE(deniedKeys(PermissionUtil::effectiveRoomPermissions(Moderator, Hall, engine)), (QList<int>{19}));
    // Member 5's personal set lifts the room's denial, not the basic one.
    QCOMPARE(deniedKeys(PermissionUtil::effectiveRoomPermissions(Member, Hall, engine)), (QList<int>{19}));
    // Nobody, and no room, and no membership.
    QCOMPARE(PermissionUtil::effectiveRoomPermissions(Nobody, Hall, engine), RoomPermissions::allDenied());
    QCOMPARE(PermissionUtil::effectiveRoomPermissions(Member, NoRoom, engine), RoomPermissions::allDenied());
    QCOMPARE(PermissionUtil::effectiveRoomPermissions(Outsider, Hall, engine), RoomPermissions::allDenied());

    // A private room: the basic private set alone, whatever the room's and the member's sets deny.
    engine->serverPropertyEngine()->setBasicPrivateRoomPermissions(with(RoomPermissions::allGranted(), 15, D));
    // Key 18 is denied by the room and key 19 by the member, key 15 by the basic private set. The
    // expected {15} shows that the first two layers are not read for a private room.
    fixture.setSpecificRoomPermissions(PrivateRoom, with(RoomPermissions(), 18, D));
    fixture.setPersonalRoomPermissions(Member, PrivateRoom, with(RoomPermissions(), 19, D));
    QCOMPARE(deniedKeys(PermissionUtil::effectiveRoomPermissions(Member, PrivateRoom, engine)), (QList<int>{15}));
    // The private result is still passed through the dependency rules, so it equals the resolved
    // basic set and not necessarily the stored one.
    QCOMPARE(PermissionUtil::effectiveRoomPermissions(Member, PrivateRoom, engine),
             PermissionUtil::resolveRoomPermissions(engine->serverPropertyEngine()->basicPrivateRoomPermissions()));
}

void tst_PermissionUtil::dependencies_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<PermissionState>("state");
    QTest::addColumn<QList<int>>("denied");
    // Denials travel on: 1 takes 3 with it, and 3 in turn takes 5, as the next row shows by
    // itself. The discussion keys 2, 4, 6 and 8 stay untouched.
    QTest::newRow("send in main thread") << 1 << D << QList<int>{1, 3, 5, 7, 23, 24};
    QTest::newRow("edit own in main thread") << 3 << D << QList<int>{3, 5};
    // The discussion side has its own chain, 2 to 4 to 6, and no denial crosses to the main thread
    // keys.
    QTest::newRow("send in discussion") << 2 << D << QList<int>{2, 4, 6, 8};
    QTest::newRow("edit own in discussion") << 4 << D << QList<int>{4, 6};
    // Key 12 falls too although its number is lower, so dependencies do not follow the key order.
    // Keys 18 and 19 are outside the group.
    QTest::newRow("use intercom") << 13 << D << QList<int>{12, 13, 14, 15, 16, 17};
    QTest::newRow("attach to own: nothing depends on it") << 5 << D << QList<int>{5};
    QTest::newRow("unrelated issues") << 11 << D << QList<int>{11};
    QTest::newRow("sidebar") << 22 << D << QList<int>{22};
    // The expected list has 2 and not -2, so the Inherited key itself must come out as Denied,
    // besides pulling down the same dependants as a real denial does.
    QTest::newRow("inherited is denied, and denies its dependants") << 2 << I << QList<int>{2, 4, 6, 8};
}

void tst_PermissionUtil::dependencies()
{
    QFETCH(int, key);
    QFETCH(PermissionState, state);
    QFETCH(QList<int>, denied);
    QCOMPARE(deniedKeys(PermissionUtil::resolveRoomPermissions(with(RoomPermissions::allGranted(), key, state))),
             denied);
    // With no layer having granted anything, everything left Inherited ends as Denied.
    QCOMPARE(PermissionUtil::resolveRoomPermissions(RoomPermissions()), RoomPermissions::allDenied());
}

void tst_PermissionUtil::globalPermissions()
{
    PermissionFixture fixture;
    Engine* engine = fixture.engine();
    // Nothing stored: all Granted.
    QCOMPARE(PermissionUtil::effectiveGlobalPermissions(Member, engine), GlobalPermissions::allGranted());
    QCOMPARE(PermissionUtil::effectiveGlobalPermissions(Nobody, engine), GlobalPermissions::allDenied());

    // Starts from all granted, so that the two denials below are the only ones the basic set
    // contributes.
    GlobalPermissions basic = GlobalPermissions::allGranted();
    basic.setCanCreatePublicRoom(D);
    basic.setUiCanSeeTaskBoard(D);
    engine->serverPropertyEngine()->setBasicGlobalPermissions(basic);
    // The getters hand out values to work on, so the change is passed back up step by step:
    // personal set into properties, properties into user, user into updateUser. Leaving out a step
    // would leave the stored user as it was.
    User user = engine->userEngine()->findUserByUserId(Member);
    UserProperties properties = user.properties();
    GlobalPermissions personal;
    // Basic Denied against personal Granted. Unlike with room permissions, the personal layer may
    // grant what the basic set denies, which the check below confirms.
    personal.setCanCreatePublicRoom(G);
    personal.setCanChangePassword(D);
    // Granted on purpose, so that the denial expected at the end can come from nothing but the
    // denied password change.
    personal.setCanRenewWebApiAccessToken(G);
    properties.setPersonalGlobalPermissions(personal);
    user.setProperties(properties);
    engine->userEngine()->updateUser(user);

    const GlobalPermissions effective = PermissionUtil::effectiveGlobalPermissions(Member, engine);
    QCOMPARE(effective.canCreatePublicRoom(), G); // the personal layer wins
    QCOMPARE(effective.uiCanSeeTaskBoard(), D);   // inherited from the basic set
    QCOMPARE(effective.canCreatePrivateRoom(), G);
    QCOMPARE(effective.canChangePassword(), D);
    QCOMPARE(effective.canRenewWebApiAccessToken(), D); // no password change, no token renewal
}

void tst_PermissionUtil::textMessageForNewAttachment()
{
    PermissionFixture fixture;
    Engine* engine = fixture.engine();
    // With an explicit id the requester need not be the author: member 5 gets message 100, which
    // was written by user 6.
    QCOMPARE(PermissionUtil::textMessageForNewAttachment(Member, Hall, Hello, engine).textMessageId(), qint64(Hello));
    // -1: the requester's last message in the room, whoever else wrote later.
    QCOMPARE(PermissionUtil::textMessageForNewAttachment(Author, Hall, -1, engine).textMessageId(), qint64(Issue));
    // Age 0 makes this newer than the seeded messages. The author's message that follows is the
    // last in the room, so returning own proves that the search goes by author and not just by
    // room.
    const qint64 own = fixture.addMessage(Member, Hall, QStringLiteral("mine"), 0);
    fixture.addMessage(Author, Hall, QStringLiteral("later"), 0);
    QCOMPARE(PermissionUtil::textMessageForNewAttachment(Member, Hall, -1, engine).textMessageId(), own);
    // Member 5 has written nothing in the lobby, so there is no last message and the result is
    // null. An unknown explicit id ends the same way and does not fall back to the last message.
    QVERIFY(PermissionUtil::textMessageForNewAttachment(Member, Lobby, -1, engine).isNull());
    QVERIFY(PermissionUtil::textMessageForNewAttachment(Member, Hall, NoMessage, engine).isNull());
}

// The test class is defined in a .cpp file, so the code moc generates for its Q_OBJECT has to be
// included here, after the class definition.
KORVEL_TEST_CLASS(tst_PermissionUtil)
#include "tst_permissionutil.moc"
