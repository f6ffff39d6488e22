/*
 * Checks the classes that wrap an enumeration value: conversion from int, names, lists of values,
 * ordering and storage size. A number outside a class's table gives that class's fallback value
 * and one critical log line, so results and log are checked together. UserStatus has its rules for
 * allowed transitions tested as well, and PermissionState the way layers of permissions override
 * each other.
 */
#include <test_support/LogCapture.h>
#include <test_support/TestMain.h>

#include <persistent_data_entities/AttachmentState.h>
#include <persistent_data_entities/IssueStatus.h>
#include <persistent_data_entities/IssueType.h>
#include <persistent_data_entities/LocalDataItemDataType.h>
#include <persistent_data_entities/PermissionState.h>
#include <persistent_data_entities/RoomType.h>
#include <persistent_data_entities/ServerPropertyType.h>
#include <persistent_data_entities/TextMarkupType.h>
#include <persistent_data_entities/TextMessagePriority.h>
#include <persistent_data_entities/TextMessageType.h>
#include <persistent_data_entities/UserPropertyKey.h>
#include <persistent_data_entities/UserStatus.h>

#include <QTest>

#include <functional>

namespace
{
// fromInt of the named class, then name of the result.
QString nameFromInt(const QString& className, int number)
{
    // The classes share no base type, so each gets a lambda with one common signature. That lets a
    // table row name its class as text. The table is static and is built on the first call only.
    static const QHash<QString, std::function<QString(int)>> classes{
        {"UserStatus", [](int n) { return UserStatus::fromInt(n).name(); }},
        {"PermissionState", [](int n) { return PermissionState::fromInt(n).name(); }},
        {"TextMarkupType", [](int n) { return TextMarkupType::fromInt(n).name(); }},
        {"TextMessagePriority", [](int n) { return TextMessagePriority::fromInt(n).name(); }},
        {"TextMessageType", [](int n) { return TextMessageType::fromInt(n).name(); }},
        {"IssueType", [](int n) { return IssueType::fromInt(n).name(); }},
        {"IssueStatus", [](int n) { return IssueStatus::fromInt(n).name(); }},
        {"RoomType", [](int n) { return RoomType::fromInt(n).name(); }},
        {"AttachmentState", [](int n) { return AttachmentState::fromInt(n).name(); }},
        {"LocalDataItemDataType", [](int n) { return LocalDataItemDataType::fromInt(n).name(); }},
        {"ServerPropertyType", [](int n) { return ServerPropertyType::fromInt(n).name(); }},
        {"UserPropertyKey", [](int n) { return UserPropertyKey::fromInt(n).name(); }},
    };
    // A class name missing from the table yields an empty std::function, and calling that throws.
    // A new class needs its entry above before rows can use it.
    return classes.value(className)(number);
}
}

class tst_Enumerations : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void fromIntAndName_data()
    {
        QTest::addColumn<QString>("className");
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("logLine"); // empty: nothing is logged

        // Converts the literals to QString, because the types streamed into a row have to match
        // the column types. Leaving out the last argument means that no log line is expected.
        auto row = [](const char* tag, const char* cls, int number, const char* name, const char* log = "") {
            QTest::newRow(tag) << QString(cls) << number << QString(name) << QString(log);
        };
        row("UserStatus 0", "UserStatus", 0, "Active");
        row("UserStatus 2", "UserStatus", 2, "DeletionInProgress");
        row("UserStatus 3", "UserStatus", 3, "Suspended", "Unexpected intValue: 3");
        row("UserStatus -1", "UserStatus", -1, "Suspended", "Unexpected intValue: -1");
        // The class stores one byte, and 256 cut to 8 bits would be 0, which is Active. The check
        // therefore has to happen on the full int, before narrowing.
        row("UserStatus 256 is not 0", "UserStatus", 256, "Suspended", "Unexpected intValue: 256");
        row("PermissionState 0", "PermissionState", 0, "Denied");
        row("PermissionState 1", "PermissionState", 1, "Granted");
        // The fallback is Inherited, so an unknown number neither grants nor denies anything by
        // itself.
        row("PermissionState 7", "PermissionState", 7, "Inherited", "Unexpected intValue: 7");
        row("TextMarkupType 5", "TextMarkupType", 5, "TextLatex");
        // In this class 0 is not a valid number, so a zero is logged and replaced by TextPlain.
        row("TextMarkupType 0", "TextMarkupType", 0, "TextPlain", "Unexpected value: 0");
        row("TextMessagePriority 0", "TextMessagePriority", 0, "Blocker");
        row("TextMessagePriority 6", "TextMessagePriority", 6, "Normal", "Unexpected value: 6");
        // Values such as 256 and 512 do not fit in one byte, which is why this class is two bytes
        // wide.
        row("TextMessageType 256", "TextMessageType", 256, "Issue");
        row("TextMessageType 512", "TextMessageType", 512, "Meeting");
        row("TextMessageType 1", "TextMessageType", 1, "Regular", "Unexpected value: 1");
        row("IssueType 7", "IssueType", 7, "MergeRequest");
        row("IssueType 0", "IssueType", 0, "Task", "Unexpected value: 0");
        row("IssueStatus 7", "IssueStatus", 7, "Declined");
        // 6 is a gap: 7 is valid, as the row above shows. A plain comparison with the highest
        // value would let 6 through.
        row("IssueStatus 6", "IssueStatus", 6, "Backlog", "Unexpected value: 6");
        row("RoomType 1", "RoomType", 1, "Public");
        row("RoomType 2", "RoomType", 2, "Private", "Unexpected value: 2");
        row("AttachmentState 15", "AttachmentState", 15, "ReadyForDownloadFromServerToClient");
        row("AttachmentState 8", "AttachmentState", 8, "UploadFromClientToServerInProgress");
        // Another gap below a valid maximum; 8 and 15 are accepted but 6 falls back to Initial.
        row("AttachmentState 6", "AttachmentState", 6, "Initial", "Unexpected intValue: 6");
        row("LocalDataItemDataType 2", "LocalDataItemDataType", 2, "StorageCache");
        row("LocalDataItemDataType 3", "LocalDataItemDataType", 3, "Undefined", "Unexpected value: 3");
        row("ServerPropertyType 12", "ServerPropertyType", 12, "SelfSignedSslCertificateOptions");
        // Tests both kinds of invalid number for this class: 5 is a gap, while 13 lies just past
        // the valid 12.
        row("ServerPropertyType 5", "ServerPropertyType", 5, "Undefined", "Unexpected value: 5");
        row("ServerPropertyType 13", "ServerPropertyType", 13, "Undefined", "Unexpected value: 13");
        row("UserPropertyKey 17", "UserPropertyKey", 17, "UserAvatar");
        row("UserPropertyKey 14", "UserPropertyKey", 14, "PersonalGlobalPermissions");
        // Valid keys run from 0 to 17 without a gap, so 18 and -1 are the nearest numbers outside
        // on either side.
        row("UserPropertyKey 18", "UserPropertyKey", 18, "Undefined", "Unexpected intValue: 18");
        row("UserPropertyKey -1", "UserPropertyKey", -1, "Undefined", "Unexpected intValue: -1");
    }

    void fromIntAndName()
    {
        QFETCH(QString, className);
        QFETCH(int, number);
        QFETCH(QString, name);
        QFETCH(QString, logLine);

        // Must exist before the conversion, since it can only collect what is logged during its
        // lifetime.
        LogCapture capture;
        QCOMPARE(nameFromInt(className, number), name);
        if (logLine.isEmpty()) {
            QCOMPARE(capture.lines().size(), 0);
            return;
        }
        // Compares the whole list, so a second line for the same number would fail too. The
        // wording differs between classes ("intValue" or "value") and is matched exactly.
        QCOMPARE(capture.texts(), QStringList{logLine});
        QCOMPARE(capture.lines().first().type, QtCriticalMsg);
        QCOMPARE(capture.lines().first().category, QStringLiteral("default"));
    }

    void nameOfRawNumber()
    {
        // Only a value built from a raw number can lie outside its table; it prints that number,
        // read at the class's width.
        QTest::ignoreMessage(QtCriticalMsg, "Unexpected m_value: \"-56\"");
        // 200 read as a signed 8-bit value is 200 - 256 = -56, so both the log line and the name
        // show -56.
        QCOMPARE(RoomType(static_cast<RoomType::Value>(200)).name(), QStringLiteral("-56"));
        QTest::ignoreMessage(QtCriticalMsg, "Unexpected m_value: \"1000\"");
        // This class is 16 bits wide, so 1000 is kept and printed unchanged.
        QCOMPARE(TextMessageType(static_cast<TextMessageType::Value>(1000)).name(), QStringLiteral("1000"));
        QTest::ignoreMessage(QtCriticalMsg, "Unexpected m_value: \"20\"");
        QCOMPARE(UserPropertyKey(static_cast<UserPropertyKey::Value>(20)).name(), QStringLiteral("20"));
    }

    void userStatusTransitions_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<bool>("allowed");
        const UserStatus::Value a = UserStatus::Active, s = UserStatus::Suspended,
                                d = UserStatus::DeletionInProgress;
        // Staying in the same state is not a transition; the table refuses it for each of the
        // three states.
        QTest::newRow("Active to Active") << int(a) << int(a) << false;
        QTest::newRow("Active to Suspended") << int(a) << int(s) << true;
        QTest::newRow("Active to Deletion") << int(a) << int(d) << true;
        QTest::newRow("Suspended to Active") << int(s) << int(a) << true;
        QTest::newRow("Suspended to Suspended") << int(s) << int(s) << false;
        QTest::newRow("Suspended to Deletion") << int(s) << int(d) << true;
        // A deletion cannot be undone directly. The way back to Active leads through Suspended,
        // which the next row allows.
        QTest::newRow("Deletion to Active") << int(d) << int(a) << false;
        QTest::newRow("Deletion to Suspended") << int(d) << int(s) << true;
        QTest::newRow("Deletion to Deletion") << int(d) << int(d) << false;
    }

    void userStatusTransitions()
    {
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(bool, allowed);
        QCOMPARE(UserStatus::fromInt(from).isTransitionAllowed(static_cast<UserStatus::Value>(to)), allowed);
    }

    void userStatusUnknownTransition()
    {
        // An unknown target is refused and also logged. The refused transitions in the table above
        // involve known values only.
        QTest::ignoreMessage(QtCriticalMsg, "Unexpected newValue: 9");
        QVERIFY(!UserStatus(UserStatus::Active).isTransitionAllowed(static_cast<UserStatus::Value>(9)));
        // Only the low 8 bits count: 256 + 1 is Suspended.
        QVERIFY(UserStatus(UserStatus::Active).isTransitionAllowed(static_cast<UserStatus::Value>(257)));
    }

    void overriddenByFolds_data()
    {
        QTest::addColumn<QList<int>>("layers");
        QTest::addColumn<int>("expected");
        // Kept as int because the columns hold int; overriddenByFolds() turns the layers back into
        // states with fromInt.
        const int d = PermissionState::Denied, g = PermissionState::Granted, i = PermissionState::Inherited;
        QTest::newRow("empty") << QList<int>{} << i;
        QTest::newRow("only Inherited") << QList<int>{i, i} << i;
        // Traced from Inherited: g gives Granted, i keeps it, d gives Denied, and the last i keeps
        // Denied.
        QTest::newRow("last non-Inherited wins") << QList<int>{g, i, d, i} << d;
        // A denial is not final. Only the position counts, so a later grant replaces it.
        QTest::newRow("grant over deny") << QList<int>{d, g} << g;
    }

    void overriddenByFolds()
    {
        QFETCH(QList<int>, layers);
        QFETCH(int, expected);
        // Inherited is the neutral start: any layer that says something replaces it, and with no
        // layers it is the result.
        PermissionState state = PermissionState::Inherited;
        for (const int layer : layers)
            state = state.overriddenBy(PermissionState::fromInt(layer));
        QCOMPARE(int(state.value()), expected);
    }

    void allValues()
    {
        // These are lists, so the order of the values is checked along with their presence.
        QCOMPARE(UserStatus::allValues(),
                 (QList<UserStatus>{UserStatus::Active, UserStatus::Suspended, UserStatus::DeletionInProgress}));
        QCOMPARE(PermissionState::allValues(), (QList<PermissionState>{PermissionState::Denied, PermissionState::Granted,
                                                                       PermissionState::Inherited}));
        QCOMPARE(UserPropertyKey::allValues().size(), 18);
        // Ties position to number: the key at index n has the value n. This holds only while the
        // keys have no gaps.
        for (int n = 0; n < 18; ++n)
            QCOMPARE(UserPropertyKey::allValues().at(n).intValue(), n);
        // Equal addresses show that both calls return a reference to one shared list instead of
        // building a new one.
        QCOMPARE(&UserStatus::allValues(), &UserStatus::allValues());
        QCOMPARE(IssueType::allValues().size(), 7);
        // The set is ordered by value, which puts Task first and MergeRequest, number 7, last.
        QCOMPARE(IssueType::allValues().values().first(), IssueType(IssueType::Task));
        QCOMPARE(IssueType::allValues().values().last(), IssueType(IssueType::MergeRequest));
        // Declined is number 7 but is written first here. That does no harm, because the sets are
        // compared by content and not by the order of writing.
        QCOMPARE(IssueStatus::allValues(), (FlatSet<IssueStatus>{IssueStatus::Declined, IssueStatus::Backlog,
                                                                 IssueStatus::ToDo, IssueStatus::InProgress,
                                                                 IssueStatus::ToVerify, IssueStatus::Done}));
        // The value is cast from the raw number because fromInt(6) would log and return Backlog,
        // which is in the set.
        QVERIFY(!IssueStatus::allValues().contains(IssueStatus(static_cast<IssueStatus::Value>(6))));
    }

    void widthsAndOrder()
    {
        // Checked at compile time. The widths decide how an out-of-range number is read back, so
        // nameOfRawNumber() depends on them too.
        static_assert(sizeof(UserStatus) == 1 && sizeof(TextMessageType) == 2 && sizeof(UserPropertyKey) == 2);
        QVERIFY(RoomType(RoomType::Private) < RoomType(RoomType::Public));
        // The right-hand sides are bare enumeration values, so comparing a state with one has to
        // work without wrapping it first.
        QVERIFY(PermissionState(PermissionState::Denied) == PermissionState::Denied);
        QVERIFY(PermissionState(PermissionState::Denied) != PermissionState::Granted);
    }
};

KORVEL_TEST_CLASS(tst_Enumerations)
#include "tst_enumerations.moc"
