/*
 * Checks the system information readers in two ways: against the running machine, where only
 * plausible values can be asserted, and against a temporary directory laid out like /proc, where
 * the exact result is known. The fake-root tests write their files first, register an expected
 * critical line where there is one, and then call the reader in system_info_impl with the
 * directory's path. Most of them also collect the critical lines, so that unwanted logging fails a
 * test just as a wrong value does. The last tests cover the channel names and the search for the
 * source directory.
 */
#include <qtaux_core/misc/DevTreeUtil.h>
#include <qtaux_core/misc/DistributionChannel.h>
#include <qtaux_core/misc/SystemInfo.h>
#include <qtaux_core/misc/SystemInfoImpl.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace
{
// The critical lines logged while it lives (forwarded, so ignoreMessage still applies).
class CriticalLines
{
public:
    // The pointer is set before the handler is installed, because handle() uses it for critical
    // messages. Two instances must not overlap: the inner one's destructor would clear s_current
    // while the outer one's handler is active again.
    CriticalLines() { s_current = this, m_previous = qInstallMessageHandler(&handle); }
    // Restoring the old handler comes first, so no message can reach handle() once s_current is
    // null.
    ~CriticalLines() { qInstallMessageHandler(m_previous), s_current = nullptr; }
    QStringList texts;

private:
    // Qt takes a plain function pointer as handler, so this is static and finds its object through
    // s_current.
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& text)
    {
        if (type == QtCriticalMsg)
            s_current->texts.append(text);
        // Passing the message on lets the test library's own handler match it against
        // ignoreMessage.
        s_current->m_previous(type, context, text);
    }
    static inline CriticalLines* s_current = nullptr;
    QtMessageHandler m_previous = nullptr;
};

// A failed check in here returns from this helper only; the calling test is marked as failed but
// runs on.
void writeFile(const QString& path, const QByteArray& content)
{
    // Creates the parent directories too, so "self/status" can be written into an empty root.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(content), content.size());
}

// MemFree and MemAvailable differ, so a reader that takes the wrong one is noticed.
const QByteArray GoodMeminfo = "MemTotal:       16318240 kB\nMemFree:         1000000 kB\n"
                               "MemAvailable:    8000000 kB\n";
// VmPeak comes before VmRSS with another value, and the numbers are padded with blanks as well as
// a tab.
const QByteArray GoodStatus = "Name:\tprog\nVmPeak:\t  300 kB\nVmRSS:\t    2048 kB\n";
}

class tst_SystemInfo : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void memoryOfThisMachine()
    {
        const MemoryInfoResult memory = SystemInfo::memoryInfo();
        QVERIFY(!memory.m_isNull);
        QVERIFY(memory.m_totalPhysicalBytes > 0);
        QVERIFY(memory.m_availablePhysicalBytes <= memory.m_totalPhysicalBytes);
        QVERIFY(memory.m_processWorkingSetBytes > 0);
        // The figures are expected to come from kB values, so the byte count has to be a multiple
        // of 1024.
        QCOMPARE(memory.m_totalPhysicalBytes % 1024, 0u);
    }

    void processesOfThisMachine()
    {
        // Two running copies of one program are listed twice.
        QProcess first;
        QProcess second;
        for (QProcess* process : {&first, &second}) {
            // Sleeping for 30 seconds keeps both copies alive until the list has been read.
            process->start("sleep", {"30"});
            QVERIFY(process->waitForStarted());
        }
        const ProcessListResult list = SystemInfo::processList();
        // The children are ended before the checks, as a failing check leaves the method at once.
        for (QProcess* process : {&first, &second}) {
            process->kill();
            process->waitForFinished();
        }
        QVERIFY(!list.m_isNull);
        QCOMPARE(list.m_osName, QSysInfo::prettyProductName());
        // The name has 14 characters and so fits into the 15 that Linux keeps for a process name.
        QVERIFY(list.m_processNames.contains("tst_systeminfo"));
        // Other sleep processes may be running on the machine, hence no exact count.
        QVERIFY(list.m_processNames.count("sleep") >= 2);
    }

    void cpuOfThisMachine()
    {
        QFile cpuinfo("/proc/cpuinfo");
        QVERIFY(cpuinfo.open(QIODevice::ReadOnly));
        // Some processors have no such line in cpuinfo, so the expected result is taken from the
        // file itself instead of being fixed.
        const bool hasModelName = cpuinfo.readAll().contains("model name");
        const CpuNameResult cpu = SystemInfo::cpuName();
        QCOMPARE(cpu.m_isNull, !hasModelName);
        QCOMPARE(cpu.m_cpuName.isEmpty(), !hasModelName);
        QVERIFY(!cpu.m_processBinaryTranslated);
    }

    // Qt Test calls the method of the same name without _data once for each row added here.
    void cpuNameFromFakeRoot_data()
    {
        QTest::addColumn<QByteArray>("cpuinfo"); // "-" for no file
        QTest::addColumn<bool>("isNull");
        QTest::addColumn<QString>("name");
        QTest::newRow("missing file") << QByteArray("-") << true << QString();
        QTest::newRow("no model name") << QByteArray("processor\t: 0\nCPU part\t: 0xd08\n") << true << QString();
        // A key with nothing after the colon gives the same null result as a missing key.
        QTest::newRow("empty model name") << QByteArray("model name\t:\n") << true << QString();
        QTest::newRow("first of two")
            << QByteArray("processor\t: 0\nmodel name\t: First CPU @ 2.00GHz\n\nprocessor\t: 1\nmodel name\t: Second\n")
            << false << QString("First CPU @ 2.00GHz");
    }
    void cpuNameFromFakeRoot()
    {
        QFETCH(QByteArray, cpuinfo);
        QFETCH(bool, isNull);
        QFETCH(QString, name);
        QTemporaryDir root;
        if (cpuinfo != "-")
            writeFile(root.filePath("cpuinfo"), cpuinfo);
        CriticalLines log;
        const CpuNameResult cpu = system_info_impl::readCpuName(root.path());
        QCOMPARE(cpu.m_isNull, isNull);
        QCOMPARE(cpu.m_cpuName, name);
        // An unknown processor name is not an error: even a missing file must not log a critical
        // line.
        QVERIFY(log.texts.isEmpty());
    }

    // At most one of the two flags is true in a row, since the test expects a single message and
    // picks its text by the flag.
    void memoryFromFakeRoot_data()
    {
        QTest::addColumn<QByteArray>("meminfo"); // "-" for no file
        QTest::addColumn<QByteArray>("status");
        QTest::addColumn<bool>("meminfoFails");
        QTest::addColumn<bool>("statusFails");
        QTest::newRow("good") << GoodMeminfo << GoodStatus << false << false;
        QTest::newRow("no meminfo") << QByteArray("-") << GoodStatus << true << false;
        QTest::newRow("garbled total") << QByteArray("MemTotal: lots kB\nMemAvailable: 1 kB\n") << GoodStatus << true << false;
        // A number without "kB" is rejected, not read as bytes.
        QTest::newRow("total without unit") << QByteArray("MemTotal: 5\nMemAvailable: 1 kB\n") << GoodStatus << true << false;
        QTest::newRow("no available") << QByteArray("MemTotal: 5 kB\n") << GoodStatus << true << false;
        // The number itself is 2^64 - 1 and fits into 64 bits, but multiplying it by 1024 does
        // not, so the conversion to bytes has to be checked for overflow.
        QTest::newRow("overflowing total")
            << QByteArray("MemTotal: 18446744073709551615 kB\nMemAvailable: 1 kB\n") << GoodStatus << true << false;
        QTest::newRow("no status") << GoodMeminfo << QByteArray("-") << false << true;
        QTest::newRow("no VmRSS") << GoodMeminfo << QByteArray("Name:\tprog\n") << false << true;
        QTest::newRow("garbled VmRSS") << GoodMeminfo << QByteArray("VmRSS:\t-3 kB\n") << false << true;
    }
    void memoryFromFakeRoot()
    {
        QFETCH(QByteArray, meminfo);
        QFETCH(QByteArray, status);
        QFETCH(bool, meminfoFails);
        QFETCH(bool, statusFails);
        QTemporaryDir root;
        if (meminfo != "-")
            writeFile(root.filePath("meminfo"), meminfo);
        if (status != "-")
            writeFile(root.filePath("self/status"), status);
        // The expectation must be registered before the reader runs. It also fails the test if the
        // message never comes.
        if (meminfoFails) {
            QTest::ignoreMessage(QtCriticalMsg, qPrintable(QString("Error on reading memory figures from \"%1\"")
                                                               .arg(root.filePath("meminfo"))));
        } else if (statusFails) {
            QTest::ignoreMessage(QtCriticalMsg,
                                 qPrintable(QString("Error on reading the process's memory figures from \"%1\"")
                                                .arg(root.filePath("self/status"))));
        }
        CriticalLines log;
        const MemoryInfoResult memory = system_info_impl::readMemoryInfo(root.path());
        // A failure logs exactly one line, and a successful read logs none.
        QCOMPARE(log.texts.size(), meminfoFails || statusFails ? 1 : 0);
        if (meminfoFails || statusFails) {
            QVERIFY(memory.m_isNull);
            // A bad status file with a good meminfo must not give a half-filled result: the total
            // is expected to be 0 as well.
            QCOMPARE(memory.m_totalPhysicalBytes + memory.m_availablePhysicalBytes + memory.m_processWorkingSetBytes, 0u);
            return;
        }
        QVERIFY(!memory.m_isNull);
        // 16318240 kB are 16709877760 bytes, more than 32 bits can hold, hence the ull suffix.
        QCOMPARE(memory.m_totalPhysicalBytes, 16318240ull * 1024);
        QCOMPARE(memory.m_availablePhysicalBytes, 8000000ull * 1024);
        QCOMPARE(memory.m_processWorkingSetBytes, 2048ull * 1024);
    }

    void processesFromFakeRoot()
    {
        QTemporaryDir root;
        writeFile(root.filePath("1/comm"), "init\n");
        writeFile(root.filePath("42/comm"), "two words\n");
        writeFile(root.filePath("43/comm"), "\n");       // a nameless kernel thread stays listed
        writeFile(root.filePath("self/comm"), "self\n"); // not a process number
        // Starts with a digit but is not a number as a whole, so it must be skipped.
        writeFile(root.filePath("4x/comm"), "bad\n");
        QDir(root.path()).mkdir("77"); // ended while the list was read
        writeFile(root.filePath("cpuinfo"), "model name: x\n");
        CriticalLines log;
        const ProcessListResult list = system_info_impl::readProcessList(root.path());
        QVERIFY(!list.m_isNull);
        QStringList names = list.m_processNames;
        // The order of directory entries is not fixed, so the names are sorted before they are
        // compared.
        names.sort();
        // Only the line end is cut from a name; the blank in "two words" stays. The entries self,
        // 4x, 77 and cpuinfo leave nothing behind.
        QCOMPARE(names, QStringList({"", "init", "two words"}));
        QVERIFY(log.texts.isEmpty());
    }

    void processesOfMissingRoot()
    {
        const QString missing = QDir::temp().filePath("no-such-proc-root-for-korvel");
        QTest::ignoreMessage(QtCriticalMsg,
                             qPrintable(QString("Error on reading the process list of \"%1\"").arg(missing)));
        const ProcessListResult list = system_info_impl::readProcessList(missing);
        QVERIFY(list.m_isNull);
        // The system name is not read from the given directory, yet a null result must not carry
        // it.
        QVERIFY(list.m_osName.isEmpty());
        QVERIFY(list.m_processNames.isEmpty());
    }

    void distributionChannel_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("name");
        QTest::newRow("Web") << 0 << QString("Web");
        QTest::newRow("AppStore") << 1 << QString("AppStore");
        QTest::newRow("GooglePlay") << 2 << QString("GooglePlay");
        QTest::newRow("outside the table") << 7 << QString();
    }
    void distributionChannel()
    {
        QFETCH(int, type);
        QFETCH(QString, name);
        // An empty name marks the row outside the table. The message holds that row's number, 7,
        // so a second such row would need its own text.
        if (name.isEmpty())
            QTest::ignoreMessage(QtCriticalMsg, "Unprocessed DistributionChannel::ChannelType: 7");
        QCOMPARE(DistributionChannel::channelName(DistributionChannel::ChannelType(type)), name);
        // Does not depend on the row: the channel of this build is expected to be Web.
        QCOMPARE(DistributionChannel::channelType(), DistributionChannel::Web);
        QCOMPARE(DistributionChannel::channelName(), QString("Web"));
    }

    void devTree()
    {
        QTemporaryDir tree;
        const QString source = tree.filePath("src");
        QVERIFY(QDir().mkpath(source + "/qtaux/qtaux_core"));
        writeFile(source + "/qtaux/qtaux_core/CMakeLists.txt", "korvel_library(qtaux_core)\n");
        // Only the source copy gets a CMakeLists.txt, so the directory names alone do not tell the
        // two trees apart.
        QVERIFY(QDir().mkpath(source + "/build/qtaux/qtaux_core")); // the build tree mirrors it
        QVERIFY(QDir().mkpath(source + "/build/bin"));
        // CMake records the source directory in CMAKE_HOME_DIRECTORY, which links the build tree
        // to its sources.
        writeFile(source + "/build/CMakeCache.txt",
                  QByteArray("# This is the CMakeCache file.\nCMAKE_BUILD_TYPE:STRING=Release\nCMAKE_HOME_DIRECTORY:INTERNAL=")
                      + source.toUtf8() + "\n");
        const QString outside = tree.filePath("opt/Korvel");
        QVERIFY(QDir().mkpath(outside));
        const QString deep = source + "/a/b/c/d";
        QVERIFY(QDir().mkpath(deep));

        QCOMPARE(DevTreeUtil::applicationDirFor(source + "/build/bin").absolutePath(), source);
        // A directory that belongs to no build tree comes back unchanged.
        QCOMPARE(DevTreeUtil::applicationDirFor(outside).absolutePath(), outside);
        QCOMPARE(DevTreeUtil::findKitSourceDirFrom(deep), source);
        QCOMPARE(DevTreeUtil::findKitSourceDirFrom(source + "/build/bin"), source);
        // The tests directory was never created here, so the search has to cope with a path that
        // does not exist, and must not stop at the mirrored qtaux_core above it.
        QCOMPARE(DevTreeUtil::findKitSourceDirFrom(source + "/build/qtaux/qtaux_core/tests"), source);
        QCOMPARE(DevTreeUtil::findKitSourceDirFrom(outside), QString());
        // This test program itself runs from the build tree of this repository.
        const QString kit = DevTreeUtil::findKitSourceDir();
        // An empty result is accepted; a path that is found must really contain the sources.
        QVERIFY2(kit.isEmpty() || QFileInfo::exists(kit + "/qtaux/qtaux_core/misc/DevTreeUtil.h"), qPrintable(kit));
    }
};

QTEST_GUILESS_MAIN(tst_SystemInfo)
#include "tst_systeminfo.moc"
