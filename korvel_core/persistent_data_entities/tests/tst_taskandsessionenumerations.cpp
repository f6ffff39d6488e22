/*
 * Checks how four enumeration classes turn integers into values and names, and what they log for
 * numbers they don't know. The classes are unrelated types, so function templates wrap the calls
 * and a table keyed by class name holds pointers to them; a data row can then pick its class by
 * string. Numbers enter on two paths: fromInt replaces an unknown number with a fallback value,
 * while direct construction keeps it and leaves name() to deal with it.
 */
#include <test_support/LogCapture.h>
#include <test_support/TestMain.h>

#include <persistent_data_entities/AttachmentDownloadTaskState.h>
#include <persistent_data_entities/AttachmentUploadTaskState.h>
#include <persistent_data_entities/ClientType.h>
#include <persistent_data_entities/PresenceStatus.h>

#include <QTest>

namespace
{
template <typename Enumeration>
QString nameFromInt(int number)
{
    return Enumeration::fromInt(number).name();
}

// Casts straight to the enumeration and so bypasses the check in fromInt. This is how an invalid
// value gets as far as name().
template <typename Enumeration>
QString nameOfRawNumber(int number)
{
    return Enumeration(static_cast<typename Enumeration::Value>(number)).name();
}

// Plain function pointers have the same type for each enumeration, which lets unrelated classes
// share one table.
struct Functions
{
    QString (*nameFromInt)(int);
    QString (*nameOfRawNumber)(int);
};

template <typename Enumeration>
constexpr Functions functionsOf()
{
    return {&nameFromInt<Enumeration>, &nameOfRawNumber<Enumeration>};
}

// The keys must match the className strings of the data rows exactly. For an unknown key, value()
// returns a Functions with null pointers, and the test would crash on the call instead of failing.
const QHash<QString, Functions>& classes()
{
    static const QHash<QString, Functions> table{
        {"AttachmentUploadTaskState", functionsOf<AttachmentUploadTaskState>()},
        {"AttachmentDownloadTaskState", functionsOf<AttachmentDownloadTaskState>()},
        {"ClientType", functionsOf<ClientType>()},
        {"PresenceStatus", functionsOf<PresenceStatus>()},
    };
    return table;
}
}

class TestTaskAndSessionEnumerations : public QObject
{
    Q_OBJECT

private slots:
    void fromIntAndName_data()
    {
        QTest::addColumn<QString>("className");
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("logLine"); // empty: nothing is logged

        // Names each row after class and number, for example "ClientType 7", so a failure shows
        // its input. Leaving out the log text means that the conversion must stay silent.
        auto row = [](const char* cls, int number, const char* name, const char* log = "") {
            QTest::addRow("%s %d", cls, number) << QString(cls) << number << QString(name) << QString(log);
        };
        row("AttachmentUploadTaskState", 1, "Active");
        row("AttachmentUploadTaskState", 2, "Paused");
        row("AttachmentUploadTaskState", 3, "Active", "Unexpected value: 3");
        // 3 is unknown here but means Completed for downloads, so the two task states can't share
        // one range check.
        row("AttachmentUploadTaskState", 0, "Active", "Unexpected value: 0");
        row("AttachmentUploadTaskState", -1, "Active", "Unexpected value: -1");
        row("AttachmentDownloadTaskState", 1, "Active");
        row("AttachmentDownloadTaskState", 2, "Paused");
        row("AttachmentDownloadTaskState", 3, "Completed");
        row("AttachmentDownloadTaskState", 4, "Active", "Unexpected value: 4");
        row("AttachmentDownloadTaskState", 0, "Active", "Unexpected value: 0");
        row("AttachmentDownloadTaskState", -2, "Active", "Unexpected value: -2");
        // 257 cut to one byte would be 1, which is also Active. The expected log line is what
        // proves that the whole int is checked before it is narrowed.
        row("AttachmentDownloadTaskState", 257, "Active", "Unexpected value: 257");
        row("ClientType", 0, "Unknown");
        row("ClientType", 1, "Windows");
        row("ClientType", 2, "MacOS");
        row("ClientType", 3, "LinuxDesktop");
        row("ClientType", 4, "Android");
        row("ClientType", 5, "iOS");
        row("ClientType", 6, "Web");
        row("ClientType", 7, "Unknown", "Unexpected intValue: 7");
        row("ClientType", -1, "Unknown", "Unexpected intValue: -1");
        row("PresenceStatus", 0, "Undefined");
        row("PresenceStatus", 1, "Offline");
        row("PresenceStatus", 2, "Available");
        row("PresenceStatus", 3, "Away");
        // 4 is a gap between valid numbers: 3 and 5 have names, so comparing with the lowest and
        // highest value would not be enough.
        row("PresenceStatus", 4, "Undefined", "Unexpected intValue: 4");
        row("PresenceStatus", 5, "BusyWorking");
        row("PresenceStatus", 6, "Sleeping");
        row("PresenceStatus", 7, "BusyMeeting");
        row("PresenceStatus", 8, "Undefined", "Unexpected intValue: 8");
    }

    void fromIntAndName()
    {
        QFETCH(QString, className);
        QFETCH(int, number);
        QFETCH(QString, name);
        QFETCH(QString, logLine);

        // The capture has to exist before the conversion runs, or the logged line would be missed.
        LogCapture capture;
        QCOMPARE(classes().value(className).nameFromInt(number), name);
        if (logLine.isEmpty()) {
            QCOMPARE(capture.lines().size(), 0);
            return;
        }
        QCOMPARE(capture.texts(), QStringList{logLine});
        QCOMPARE(capture.lines().first().type, QtCriticalMsg);
    }

    void nameOfRawNumber_data()
    {
        QTest::addColumn<QString>("className");
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("logLine");
        // QDebug puts quotes around a QString, hence the escaped quotes in these texts; the
        // messages from fromInt have none.
        QTest::newRow("upload task state") << "AttachmentUploadTaskState" << 9 << "Unexpected m_value: \"9\"";
        QTest::newRow("download task state") << "AttachmentDownloadTaskState" << 0 << "Unexpected m_value: \"0\"";
        QTest::newRow("client type") << "ClientType" << 100 << "Unexpected m_value: \"100\"";
        QTest::newRow("presence status 4") << "PresenceStatus" << 4 << "Unhandled case: \"4\"";
    }

    void nameOfRawNumber()
    {
        QFETCH(QString, className);
        QFETCH(int, number);
        QFETCH(QString, logLine);
        // Must come before the call. The text has to match exactly, and the test also fails if the
        // message never arrives.
        QTest::ignoreMessage(QtCriticalMsg, qPrintable(logLine));
        // For an unknown value name() falls back to the number itself, so 9 gives "9".
        QCOMPARE(classes().value(className).nameOfRawNumber(number), QString::number(number));
    }

    void mobileClients_data()
    {
        QTest::addColumn<int>("number");
        QTest::addColumn<bool>("isMobile");
        // Covers the numbers that fromInt accepts for ClientType; 4 is Android and 5 is iOS.
        for (int number = 0; number <= 6; ++number)
            QTest::addRow("%d", number) << number << (number == 4 || number == 5);
    }

    void mobileClients()
    {
        QFETCH(int, number);
        QFETCH(bool, isMobile);
        QCOMPARE(ClientType::fromInt(number).isMobile(), isMobile);
    }

    void widths()
    {
        // Checked at compile time: a wider underlying type would break the build rather than a
        // test run.
        static_assert(sizeof(ClientType) == 1 && sizeof(PresenceStatus) == 1);
        static_assert(sizeof(AttachmentUploadTaskState) == 1 && sizeof(AttachmentDownloadTaskState) == 1);
        QVERIFY(ClientType(ClientType::Android) != ClientType::iOS);
    }
};

KORVEL_TEST_CLASS(TestTaskAndSessionEnumerations)
#include "tst_taskandsessionenumerations.moc"
