/*
 * Pins down how the global set of 7 permissions and the room set of 24 behave as values, as bytes,
 * when merged and as debug text. States are addressed by keys that start at 1; small helpers
 * flatten a set to numbers or build byte forms by hand, so a row can state the outcome key by key.
 * Reading comes in two grades: fromByteArray leaves a key it cannot use Inherited, while
 * basicFromByteArray lays the stored set over allGranted and denies what it cannot understand. Log
 * messages are part of the expected outcome, so they must be captured or announced before the read
 * that causes them.
 */
#include <test_support/LogCapture.h>
#include <test_support/TestMain.h>

#include <persistent_data_entities/GlobalPermissions.h>
#include <persistent_data_entities/RoomPermissions.h>
#include <qtaux_core/serialization/ArgList.h>
#include <qtaux_core/serialization/ArgMap.h>

#include <QTest>

namespace
{
// Kept as the enum type so they can be passed to the GlobalPermissions constructor. Rows with an
// int column need int(D), because QTest checks the type of a streamed value against its column.
constexpr PermissionState::Value D = PermissionState::Denied;
constexpr PermissionState::Value G = PermissionState::Granted;
constexpr PermissionState::Value I = PermissionState::Inherited;

// The states of a set, key by key, as numbers.
template <typename Set>
QList<int> states(const Set& set)
{
    QList<int> list;
    // Keys run from 1 to kCount inclusive, so the state of key k lands at index k - 1 of the list.
    for (int key = 1; key <= Set::kCount; ++key)
        list.append(set.state(key).intValue());
    return list;
}

QList<int> repeated(int state, int count)
{
    return QList<int>(count, state);
}

// The qint8 type of the pair's second half matters: insert() is handed a qint8, the type under
// which a state is stored. An empty entry list gives a map without keys.
QByteArray argMapOfInt8(const QList<std::pair<qint16, qint8>>& entries)
{
    ArgMap map;
    for (const auto& [key, value] : entries)
        map.insert(key, value);
    return map.toByteArray();
}

// An ArgMap whose key 2 holds `value`, a one-element list of any tag, and whose other keys are absent.
QByteArray keyTwoHolding(const ArgList& value)
{
    // An ArgMap's bytes can be built as an ArgList that alternates a qint16 key with the bytes of
    // a one-element list. Writing it by hand lets the value have a type that a permission set
    // would not write.
    ArgList map;
    map.append(qint16(2));
    map.append(value.toByteArray());
    return map.toByteArray();
}

// The type T decides how the element is stored, so callers cast their literals: qint8(0) and
// qint32(0) are the same number but give different bytes.
template <typename T>
ArgList elementOf(const T& value)
{
    ArgList list;
    list.append(value);
    return list;
}

// Builds the older byte form of a global set, a bare list of Bools without keys. The value of
// third has no effect unless withThird is set.
QByteArray twoSwitches(bool first, bool second, bool third = false, bool withThird = false)
{
    ArgList list;
    list.append(first);
    list.append(second);
    if (withThird)
        list.append(third);
    return list.toByteArray();
}
}

class tst_Permissions : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void buildAndCompare()
    {
        const GlobalPermissions built(D, G, I, D, G, I, D);
        // The extra parentheses keep the commas inside the braces from splitting the macro's
        // arguments. The constructor takes the states in key order, so the first argument is key 1
        // and the last is key 7.
        QCOMPARE(states(built), (QList<int>{D, G, I, D, G, I, D}));
        QCOMPARE(built.canCreatePrivateRoom(), PermissionState::Denied);
        QCOMPARE(built.canRenewWebApiAccessToken(), PermissionState::Denied);
        QCOMPARE(states(GlobalPermissions()), repeated(I, 7));
        QCOMPARE(states(GlobalPermissions::allDenied()), repeated(D, 7));
        QCOMPARE(states(GlobalPermissions::allGranted()), repeated(G, 7));
        QVERIFY(GlobalPermissions() != GlobalPermissions::allGranted());

        GlobalPermissions changed = built;
        // Key 6 was built as Inherited, so setting it to Granted must make the copy differ while
        // the original stays as it was.
        changed.setUiCanSeeMeetingBoard(PermissionState::Granted);
        QVERIFY(changed != built);
        QCOMPARE(changed.state(6), PermissionState::Granted);

        QCOMPARE(states(RoomPermissions()), repeated(I, 24));
        QCOMPARE(states(RoomPermissions::allDenied()), repeated(D, 24));
        QCOMPARE(states(RoomPermissions::allGranted()), repeated(G, 24));
        RoomPermissions room;
        // The setter for creating meetings reaches key 24, the last one of a room set.
        room.setCanCreateMeetings(PermissionState::Denied);
        QCOMPARE(room.state(24), PermissionState::Denied);
        QVERIFY(room != RoomPermissions());
    }

    void roomSelectors_data()
    {
        QTest::addColumn<int>("selector");
        QTest::addColumn<bool>("inDiscussion");
        QTest::addColumn<int>("key");
        // Four getters choose between two neighbouring keys, the odd one for the main thread and
        // the even one for a discussion. Selector 3 thus covers keys 2 * 3 + 1 = 7 and 2 * 3 + 2 =
        // 8.
        for (int selector = 0; selector < 4; ++selector) {
            QTest::addRow("selector %d, main thread", selector) << selector << false << 2 * selector + 1;
            QTest::addRow("selector %d, discussion", selector) << selector << true << 2 * selector + 2;
        }
    }

    void roomSelectors()
    {
        QFETCH(int, selector);
        QFETCH(bool, inDiscussion);
        QFETCH(int, key);
        RoomPermissions set = RoomPermissions::allGranted();
        set.setState(key, PermissionState::Denied);
        // The index in this array is the selector of the row, so the order must match the key
        // formula. The pointers point into set, which has to outlive them and stay in place.
        const PermissionState* picked[] = {&set.canSendTextMessages(inDiscussion),
                                           &set.canEditOrDeleteOwnTextMessages(inDiscussion),
                                           &set.canAttachOrDeleteFilesInOwnTextMessages(inDiscussion),
                                           &set.canSendFilesIntoRoom(inDiscussion)};
        // Comparing addresses shows that the getter returns a reference to the very state stored
        // under the key, which equal values alone would not prove.
        QCOMPARE(picked[selector], &set.state(key));
        QCOMPARE(*picked[selector], PermissionState::Denied);
    }

    void byteFormRoundTrip()
    {
        // A different state at every key, so a swapped pair of keys would show.
        for (int shift = 0; shift < 3; ++shift) {
            // Shift 0 gives keys 1, 2 and 3 the states 1, 2 and 0, then repeats, so neighbouring
            // keys differ. Over the three shifts each key carries each of the three states once.
            RoomPermissions room;
            for (int key = 1; key <= RoomPermissions::kCount; ++key)
                room.setState(key, PermissionState::fromInt((key + shift) % 3));
            QCOMPARE(RoomPermissions::fromByteArray(room.toByteArray()), room);
            GlobalPermissions global;
            for (int key = 1; key <= GlobalPermissions::kCount; ++key)
                global.setState(key, PermissionState::fromInt((key + shift) % 3));
            QCOMPARE(GlobalPermissions::fromByteArray(global.toByteArray()), global);
        }
        // Writes through a named setter and reads through the named getter, so the two must agree
        // on their key across the byte form.
        RoomPermissions sidebar;
        sidebar.setUiCanSeeRoomSidebar(PermissionState::Denied);
        QCOMPARE(RoomPermissions::fromByteArray(sidebar.toByteArray()).uiCanSeeRoomSidebar(), PermissionState::Denied);
    }

    void writerWritesEveryKeyAsInt8()
    {
        ArgMap map;
        QVERIFY(ArgMap::fromByteArray(GlobalPermissions(D, G, I, D, G, I, D).toByteArray(), &map));
        for (qint16 key = 1; key <= 7; ++key) {
            // Starts at -1, which is no state number, so a key that left the variable unset would
            // not pass for a state.
            qint8 value = -1;
            QVERIFY(map.value(key, &value));
            QCOMPARE(value, qint8(QList<int>{D, G, I, D, G, I, D}.at(key - 1)));
        }
        // The map is used again and must hold the new content afterwards. A set that is all
        // Inherited still writes its 24 keys, each with the number 2, and nothing at key 25, where
        // the fallback of -1 comes back.
        QVERIFY(ArgMap::fromByteArray(RoomPermissions().toByteArray(), &map));
        for (qint16 key = 1; key <= 24; ++key)
            QCOMPARE(map.value(key, qint8(-1)), qint8(I));
        QCOMPARE(map.value(qint16(25), qint8(-1)), qint8(-1));
    }

    void readGlobal_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QList<int>>("expected");
        QTest::addColumn<QStringList>("log");

        // The two Bools become keys 1 and 2, true as Granted and false as Denied, and the five
        // keys the older form does not know come out Granted, not Inherited.
        QTest::newRow("older form true, false") << twoSwitches(true, false) << QList<int>{G, D, G, G, G, G, G}
                                                << QStringList{};
        // A third element does not stop the list from being read as the older form.
        QTest::newRow("older form false, true, extra element")
            << twoSwitches(false, true, true, true) << QList<int>{D, G, G, G, G, G, G} << QStringList{};
        // Empty bytes count as a successful read of a set in which nothing was stored.
        QTest::newRow("empty bytes") << QByteArray() << repeated(I, 7) << QStringList{};
        QTest::newRow("only key 4 denied") << argMapOfInt8({{4, 0}}) << QList<int>{I, I, I, D, I, I, I}
                                           << QStringList{};
        // State number 7 is logged and leaves key 1 Inherited, while key 2 is still read.
        QTest::newRow("unknown state number")
            << argMapOfInt8({{1, 7}, {2, 1}}) << QList<int>{I, G, I, I, I, I, I}
            << QStringList{"Unexpected intValue: 7"};
        // A value of another type at key 3 reads as Inherited, and key 9, beyond the last key, is
        // ignored; neither is logged.
        ArgMap mistyped;
        mistyped.insert(qint16(3), true);
        mistyped.insert(qint16(9), qint8(0));
        QTest::newRow("Bool at a key, unknown key") << mistyped.toByteArray() << repeated(I, 7) << QStringList{};
    }

    void readGlobal()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QList<int>, expected);
        QFETCH(QStringList, log);
        LogCapture capture;
        // Starts as all Denied, so a key that the read failed to overwrite would show up against
        // rows expecting Inherited or Granted.
        GlobalPermissions out = GlobalPermissions::allDenied();
        QVERIFY(GlobalPermissions::fromByteArray(bytes, &out));
        QCOMPARE(states(out), expected);
        // Compares the complete list of messages, so an empty log column demands that the read
        // stays silent.
        QCOMPARE(capture.texts(), log);
    }

    void unreadableBytes_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("no element tag") << QByteArray("\xFF", 1);
        // Cutting the last byte off a valid one-entry map leaves its value incomplete.
        QTest::newRow("truncated ArgMap") << argMapOfInt8({{1, 1}}).chopped(1);
        // Two Bools are accepted as the older form, but one is too few for it and is no ArgMap
        // either.
        ArgList oneBool;
        oneBool.append(true);
        QTest::newRow("a single Bool") << oneBool.toByteArray();
    }

    void unreadableBytes()
    {
        QFETCH(QByteArray, bytes);
        // Starts as all Granted, unlike the Inherited default, to show that a failed read leaves
        // the target untouched. The overload that returns a set gives the default one instead.
        GlobalPermissions global = GlobalPermissions::allGranted();
        // Each ignoreMessage accounts for one message and fails the test if it does not arrive, so
        // it is repeated before each of the four reads.
        QTest::ignoreMessage(QtCriticalMsg, "ArgMap::fromByteArray failed");
        QVERIFY(!GlobalPermissions::fromByteArray(bytes, &global));
        QCOMPARE(global, GlobalPermissions::allGranted());
        QTest::ignoreMessage(QtCriticalMsg, "ArgMap::fromByteArray failed");
        QCOMPARE(GlobalPermissions::fromByteArray(bytes), GlobalPermissions());

        RoomPermissions room = RoomPermissions::allDenied();
        QTest::ignoreMessage(QtCriticalMsg, "ArgMap::fromByteArray failed");
        QVERIFY(!RoomPermissions::fromByteArray(bytes, &room));
        QCOMPARE(room, RoomPermissions::allDenied());
        QTest::ignoreMessage(QtCriticalMsg, "ArgMap::fromByteArray failed");
        QCOMPARE(RoomPermissions::fromByteArray(bytes), RoomPermissions());
    }

    // A global set would read these same bytes successfully; a room set has to refuse them.
    void roomReadsNoOlderForm()
    {
        // Two Bools are no ArgMap for a room set.
        QTest::ignoreMessage(QtCriticalMsg, "ArgMap::fromByteArray failed");
        RoomPermissions room;
        QVERIFY(!RoomPermissions::fromByteArray(twoSwitches(true, true), &room));
    }

    void merge()
    {
        // Later sets win wherever they are not Inherited. Over all Granted, key 1 becomes Denied,
        // key 5 is Granted in both, and the remaining keys let the Granted below through.
        const GlobalPermissions stored(D, I, I, I, G, I, I);
        QCOMPARE(GlobalPermissions::merge({GlobalPermissions::allGranted(), stored}),
                 GlobalPermissions(D, G, G, G, G, G, G));
        // Merging nothing, or one set that is all Inherited, leaves each key Inherited; Granted is
        // not filled in by merging itself.
        QCOMPARE(GlobalPermissions::merge({}), GlobalPermissions());
        QCOMPARE(GlobalPermissions::merge({GlobalPermissions()}), GlobalPermissions());

        RoomPermissions storedRoom;
        storedRoom.setCanShareScreen(PermissionState::Denied);
        RoomPermissions expected = RoomPermissions::allGranted();
        expected.setCanShareScreen(PermissionState::Denied);
        // Room layers are paired with a bool, which is false for both here, so the stored Denied
        // simply lies over the granted set.
        QCOMPARE(RoomPermissions::merge({{RoomPermissions::allGranted(), false}, {storedRoom, false}}), expected);
        QCOMPARE(RoomPermissions::merge({}), RoomPermissions());
    }

    // Stored bytes are read by both classes with the same expectations. The first row's global
    // bytes have no keys 8 to 24, and a room set fills those with Granted just like the Inherited
    // ones.
    void basicSets_data()
    {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<int>("firstState");
        QTest::addColumn<int>("otherStates");
        QTest::addColumn<bool>("unreadable");
        QTest::newRow("Inherited reads as Granted") << GlobalPermissions().toByteArray() << int(G) << int(G) << false;
        QTest::newRow("stored Denied stays") << argMapOfInt8({{1, 0}}) << int(D) << int(G) << false;
        QTest::newRow("empty bytes") << QByteArray() << int(G) << int(G) << false;
        QTest::newRow("unreadable bytes deny all") << QByteArray("\xFF", 1) << int(D) << int(D) << true;
    }

    void basicSets()
    {
        QFETCH(QByteArray, stored);
        QFETCH(int, firstState);
        QFETCH(int, otherStates);
        QFETCH(bool, unreadable);

        // Must run before the read it belongs to. An unreadable set logs two critical messages,
        // first the one from ArgMap and then the one naming the kind of set.
        auto expectLog = [&](const char* what) {
            if (!unreadable)
                return;
            QTest::ignoreMessage(QtCriticalMsg, "ArgMap::fromByteArray failed");
            QTest::ignoreMessage(QtCriticalMsg, what);
        };
        expectLog("Stored basic global permissions are unreadable; all of them are denied");
        const GlobalPermissions global = GlobalPermissions::basicFromByteArray(stored);
        // Key 1 is checked apart from the rest, hence 1 + 6 states here and 1 + 23 for the room
        // set.
        QCOMPARE(states(global), QList<int>{firstState} + repeated(otherStates, 6));
        expectLog("Stored basic room permissions are unreadable; all of them are denied");
        const RoomPermissions room = RoomPermissions::basicFromByteArray(stored);
        QCOMPARE(states(room), QList<int>{firstState} + repeated(otherStates, 23));
    }

    // A basic set is laid over allGranted: a present key that holds no known state is Denied, an
    // absent one reads Inherited and so comes out Granted.
    void basicSetsFailClosed_data()
    {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<int>("keyTwo");
        QTest::addColumn<bool>("logged");
        QTest::newRow("Int8 0 Denied") << keyTwoHolding(elementOf(qint8(0))) << int(D) << false;
        QTest::newRow("Int8 1 Granted") << keyTwoHolding(elementOf(qint8(1))) << int(G) << false;
        // Inherited is a known state, so nothing is logged and the Granted underneath comes
        // through.
        QTest::newRow("Int8 2 Inherited") << keyTwoHolding(elementOf(qint8(2))) << int(G) << false;
        QTest::newRow("key absent") << argMapOfInt8({{1, 1}}) << int(G) << false;
        // Covers numbers just outside 0 to 2 and both ends of the qint8 range. A plain
        // fromByteArray would leave such a key Inherited, but here that would turn into Granted,
        // so it is denied instead.
        for (qint8 number : {qint8(3), qint8(7), qint8(127), qint8(-1), qint8(-128)})
            QTest::addRow("Int8 %d", number) << keyTwoHolding(elementOf(number)) << int(D) << true;
        // A fitting number is not enough, the value must be an Int8. For the zeros the state alone
        // would not tell, as 0 also means Denied, so the log shows the refusal; Int32 1 and Int64
        // 2 would come out Granted if their numbers counted.
        QTest::newRow("Int16 0") << keyTwoHolding(elementOf(qint16(0))) << int(D) << true;
        QTest::newRow("UInt16 0") << keyTwoHolding(elementOf(quint16(0))) << int(D) << true;
        QTest::newRow("Int32 0") << keyTwoHolding(elementOf(qint32(0))) << int(D) << true;
        QTest::newRow("UInt32 0") << keyTwoHolding(elementOf(quint32(0))) << int(D) << true;
        QTest::newRow("Int64 0") << keyTwoHolding(elementOf(qint64(0))) << int(D) << true;
        QTest::newRow("Int32 1") << keyTwoHolding(elementOf(qint32(1))) << int(D) << true;
        QTest::newRow("Int64 2") << keyTwoHolding(elementOf(qint64(2))) << int(D) << true;
        QTest::newRow("Bool false") << keyTwoHolding(elementOf(false)) << int(D) << true;
        QTest::newRow("Bool true") << keyTwoHolding(elementOf(true)) << int(D) << true;
        QTest::newRow("Double 0") << keyTwoHolding(elementOf(0.0)) << int(D) << true;
        QTest::newRow("String 0") << keyTwoHolding(elementOf(QStringLiteral("0"))) << int(D) << true;
    }

    void basicSetsFailClosed()
    {
        QFETCH(QByteArray, stored);
        QFETCH(int, keyTwo);
        QFETCH(bool, logged);
        // The message names the key and is the same for both classes, so one list serves both
        // blocks.
        const QStringList log = logged ? QStringList{"Stored basic permission 2 holds no known state; it is denied"}
                                       : QStringList{};
        {
            // Each block has its own capture, so the messages of the global read are not counted
            // with those of the room read.
            LogCapture capture;
            // Key 1 is Granted in all rows: it is either absent from the stored map or, in the row
            // without key 2, stored as Granted.
            QCOMPARE(states(GlobalPermissions::basicFromByteArray(stored)), (QList<int>{G, keyTwo} + repeated(G, 5)));
            QCOMPARE(capture.texts(), log);
        }
        {
            LogCapture capture;
            QCOMPARE(states(RoomPermissions::basicFromByteArray(stored)), (QList<int>{G, keyTwo} + repeated(G, 22)));
            QCOMPARE(capture.texts(), log);
        }
    }

    void debugTexts()
    {
        // The text is compared literally, including the .name() parts, and lists the keys in
        // order. Global sets print state names, whereas room sets print state numbers such as 2
        // for Inherited.
        QCOMPARE(GlobalPermissions().toString(),
                 "GlobalPermissions[m_canCreatePrivateRoom.name()=Inherited, m_canCreatePublicRoom.name()=Inherited, "
                 "m_canSeeOtherUsersPropertiesPersonalDetails.name()=Inherited, m_canChangePassword.name()=Inherited, "
                 "m_uiCanSeeTaskBoard.name()=Inherited, m_uiCanSeeMeetingBoard.name()=Inherited, "
                 "m_canRenewWebApiAccessToken.name()=Inherited]");
        // Different states at the first two keys show that each name is printed with its own
        // state.
        QVERIFY(GlobalPermissions(D, G, I, I, I, I, I)
                    .toString()
                    .startsWith("GlobalPermissions[m_canCreatePrivateRoom.name()=Denied, "
                                "m_canCreatePublicRoom.name()=Granted, "));
        QCOMPARE(RoomPermissions().toString(),
                 "RoomPermissions[m_canSendTextMessagesInMainThread=2, m_canSendTextMessagesInDiscussion=2, "
                 "m_canEditOrDeleteOwnTextMessagesInMainThread=2, m_canEditOrDeleteOwnTextMessagesInDiscussion=2, "
                 "m_canAttachOrDeleteFilesInOwnTextMessagesInMainThread=2, "
                 "m_canAttachOrDeleteFilesInOwnTextMessagesInDiscussion=2, m_canSendFilesIntoRoomInMainThread=2, "
                 "m_canSendFilesIntoRoomInDiscussion=2, m_canReactToTextMessagesWithEmojiInMainThread=2, "
                 "m_canReactToTextMessagesWithEmojiInDiscussion=2, m_canChangePropertiesOfUnrelatedIssues=2, "
                 "m_canRecordMeetings=2, m_canUseIntercom=2, m_canIntercomListen=2, m_canIntercomTalk=2, "
                 "m_canIntercomWatchVideo=2, m_canIntercomStreamVideo=2, m_canShareScreen=2, m_canSendNudge=2, "
                 "m_uiCanSeeWhoReadTextMessageInMainThread=2, m_uiCanSeeWhoReadTextMessageInDiscussion=2, "
                 "m_uiCanSeeRoomSidebar=2, m_canCreateIssues=2, m_canCreateMeetings=2]");
        QVERIFY(RoomPermissions::allDenied().toString().endsWith("m_canCreateIssues=0, m_canCreateMeetings=0]"));
    }
};

KORVEL_TEST_CLASS(tst_Permissions)
#include "tst_permissions.moc"
