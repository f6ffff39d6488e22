/*
 * Checks how permission layers, stacked from the lowest to the highest, combine into one result,
 * first for single states and then for whole permission sets. A chain corrects a state while it is
 * appended, depending on the layers beneath and the restrict-only flags, so the tests look at the
 * stored states as well as at what resolve() returns. The data functions fill rows, and the slot
 * with the same name minus _data replays a row into a fresh chain, lowest layer first. The room
 * and global tests then apply the same layering to several keys at once.
 */
#include <test_support/TestMain.h>

#include <persistent_data_entities/GlobalPermissionsChain.h>
#include <persistent_data_entities/PermissionStateChain.h>
#include <persistent_data_entities/RoomPermissionsChain.h>

#include <QTest>

namespace
{
// Plain ints, because the data columns are lists of int and numbers() brings the chain's states
// into the same form for comparing.
constexpr int D = PermissionState::Denied;
constexpr int G = PermissionState::Granted;
constexpr int I = PermissionState::Inherited;

QList<int> numbers(const QList<PermissionState>& states)
{
    QList<int> list;
    for (const PermissionState& state : states)
        list.append(state.intValue());
    return list;
}
}

class tst_PermissionChains : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The stored column holds what the chain keeps after its corrections, which may differ from
    // what was appended. restrictOnly needs one entry per appended state, since both lists are
    // read with the same index.
    void stateChain_data()
    {
        QTest::addColumn<QList<int>>("appended");
        QTest::addColumn<QList<bool>>("restrictOnly");
        QTest::addColumn<QList<int>>("stored");
        QTest::addColumn<int>("resolved");

        const QList<bool> memberChain{false, true, false}; // basic, room, member
        QTest::newRow("basic Denied, room Granted, member Granted")
            << QList<int>{D, G, G} << memberChain << QList<int>{D, I, I} << D;
        // Here the layer under the room is Granted, so the member may undo the room's Denied and
        // its own Granted stays.
        QTest::newRow("basic Granted, room Denied, member Granted")
            << QList<int>{G, D, G} << memberChain << QList<int>{G, D, G} << G;
        QTest::newRow("basic Granted, room Denied, member Inherited")
            << QList<int>{G, D, I} << memberChain << QList<int>{G, D, I} << D;
        QTest::newRow("basic Granted, room Inherited, member Denied")
            << QList<int>{G, I, D} << memberChain << QList<int>{G, I, D} << D;
        QTest::newRow("basic Denied, room Inherited, member Granted")
            << QList<int>{D, I, G} << memberChain << QList<int>{D, I, I} << D;

        // With no layers, or with nothing but Inherited, there is no state to pick and the result
        // is Inherited.
        QTest::newRow("no layers") << QList<int>{} << QList<bool>{} << QList<int>{} << I;
        QTest::newRow("all Inherited") << QList<int>{I, I, I} << QList<bool>{false, true, false}
                                       << QList<int>{I, I, I} << I;
        // The first layer has nothing beneath it to restrict, so its Granted is kept despite the
        // flag.
        QTest::newRow("restricting first layer keeps Granted") << QList<int>{G} << QList<bool>{true} << QList<int>{G}
                                                               << G;
        QTest::newRow("restricting layer cannot grant") << QList<int>{I, G} << QList<bool>{false, true}
                                                        << QList<int>{I, I} << I;
        // The third layer restricts and also stands over a restricting layer above Denied.
        // Together these leave Denied as the sole choice, so the appended Inherited is stored as
        // Denied.
        QTest::newRow("two restricting layers over Denied")
            << QList<int>{D, I, I} << QList<bool>{false, true, true} << QList<int>{D, I, D} << D;
        QTest::newRow("restricting layer over Granted may inherit")
            << QList<int>{G, I, I} << QList<bool>{false, true, true} << QList<int>{G, I, I} << G;
        // The Inherited at index 2 has no say, and the Denied at index 1 outranks the Granted at
        // index 0.
        QTest::newRow("no restricting layer: last non-Inherited wins")
            << QList<int>{G, D, I} << QList<bool>{false, false, false} << QList<int>{G, D, I} << D;
    }

    void stateChain()
    {
        QFETCH(QList<int>, appended);
        QFETCH(QList<bool>, restrictOnly);
        QFETCH(QList<int>, stored);
        QFETCH(int, resolved);

        PermissionStateChain chain;
        // Layers go in from the bottom up, since the correction of a state depends on what is
        // already in the chain.
        for (qsizetype i = 0; i < appended.size(); ++i)
            chain.append(PermissionState::fromInt(appended.at(i)), restrictOnly.at(i));
        QCOMPARE(numbers(chain.states()), stored);
        // Correcting a state leaves its flag as it was given.
        QCOMPARE(chain.restrictOnlyFlags(), restrictOnly);
        QCOMPARE(chain.resolve().intValue(), resolved);
    }

    // The allowed list is about the top layer already in the chain, judged by its own flag and by
    // the layers beneath it, not about a layer still to be added. The order Denied, Granted,
    // Inherited is part of the comparison.
    void allowedStatesForLast_data()
    {
        QTest::addColumn<QList<int>>("states");
        QTest::addColumn<QList<bool>>("restrictOnly");
        QTest::addColumn<QList<int>>("allowed");
        QTest::newRow("empty chain") << QList<int>{} << QList<bool>{} << QList<int>{D, G, I};
        QTest::newRow("free layer") << QList<int>{G, I} << QList<bool>{false, false} << QList<int>{D, G, I};
        QTest::newRow("restricting layer") << QList<int>{G, I} << QList<bool>{false, true} << QList<int>{D, I};
        QTest::newRow("over a restricting layer over Denied")
            << QList<int>{D, I, I} << QList<bool>{false, true, false} << QList<int>{D, I};
        // Nothing lies under the restricting layer, so its own Denied is what withholds Granted
        // from the layer above.
        QTest::newRow("over a restricting first layer that is Denied")
            << QList<int>{D, I} << QList<bool>{true, false} << QList<int>{D, I};
        QTest::newRow("over a restricting layer over Granted")
            << QList<int>{G, I, I} << QList<bool>{false, true, false} << QList<int>{D, G, I};
        QTest::newRow("restricting, over a restricting layer over Denied")
            << QList<int>{D, I, D} << QList<bool>{false, true, true} << QList<int>{D};
        // Granted and Denied lie under the restricting layer at index 2 and resolve to Denied, so
        // the top layer may not be Granted. The bottom layer's Granted alone does not decide.
        QTest::newRow("the layers under the restricting one resolve")
            << QList<int>{G, D, I, I} << QList<bool>{false, false, true, false} << QList<int>{D, I};
    }

    void allowedStatesForLast()
    {
        QFETCH(QList<int>, states);
        QFETCH(QList<bool>, restrictOnly);
        QFETCH(QList<int>, allowed);
        PermissionStateChain chain;
        for (qsizetype i = 0; i < states.size(); ++i)
            chain.append(PermissionState::fromInt(states.at(i)), restrictOnly.at(i));
        QCOMPARE(numbers(chain.states()), states); // the rows hold chains that need no correction
        QCOMPARE(numbers(chain.allowedStatesForLast()), allowed);
    }

    void roomChain()
    {
        // basic all Granted; the room denies screen sharing and tries to grant nudges it cannot
        // restrict further; the member is granted screen sharing back and denied intercom.
        RoomPermissions room;
        room.setCanShareScreen(PermissionState::Denied);
        room.setCanSendNudge(PermissionState::Granted);
        RoomPermissions member;
        member.setCanShareScreen(PermissionState::Granted);
        member.setCanUseIntercom(PermissionState::Denied);

        // Screen sharing runs Granted, Denied, Granted and ends Granted; nudges stay Granted from
        // the basic set; intercom runs Granted, Inherited, Denied and ends as the one Denied key.
        RoomPermissionsChain chain;
        chain.append(RoomPermissions::allGranted(), false);
        chain.append(room, true);
        chain.append(member, false);
        RoomPermissions expected = RoomPermissions::allGranted();
        expected.setCanUseIntercom(PermissionState::Denied);
        QCOMPARE(chain.resolve(), expected);

        // A restricting room that is all Inherited still blocks the member: over a denied basic
        // set, the member's Granted has no effect at any key.
        RoomPermissionsChain deniedBelow;
        deniedBelow.append(RoomPermissions::allDenied(), false);
        deniedBelow.append(RoomPermissions(), true);
        deniedBelow.append(RoomPermissions::allGranted(), false);
        QCOMPARE(deniedBelow.resolve(), RoomPermissions::allDenied());

        QCOMPARE(RoomPermissionsChain().resolve(), RoomPermissions());
    }

    void globalChain()
    {
        // No flag is passed here, so a higher layer can undo a lower Denied. Key 1 runs Granted,
        // Denied, Inherited and ends Denied; key 7 runs Granted, Denied, Granted and ends Granted;
        // the five between keep the bottom layer's Granted.
        GlobalPermissionsChain chain;
        chain.append(GlobalPermissions::allGranted());
        chain.append(GlobalPermissions(PermissionState::Denied, PermissionState::Inherited, PermissionState::Inherited,
                                       PermissionState::Inherited, PermissionState::Inherited,
                                       PermissionState::Inherited, PermissionState::Denied));
        chain.append(GlobalPermissions(PermissionState::Inherited, PermissionState::Inherited,
                                       PermissionState::Inherited, PermissionState::Inherited,
                                       PermissionState::Inherited, PermissionState::Inherited,
                                       PermissionState::Granted));
        QCOMPARE(chain.resolve(), GlobalPermissions(PermissionState::Denied, PermissionState::Granted,
                                                    PermissionState::Granted, PermissionState::Granted,
                                                    PermissionState::Granted, PermissionState::Granted,
                                                    PermissionState::Granted));
        QCOMPARE(GlobalPermissionsChain().resolve(), GlobalPermissions());
    }
};

// The .moc include that follows is needed because a class with Q_OBJECT is defined in a .cpp file.
KORVEL_TEST_CLASS(tst_PermissionChains)
#include "tst_permissionchains.moc"
