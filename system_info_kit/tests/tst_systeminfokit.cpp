// The CPU counters parsed from /proc forms (fixture files and the live system), the three CPU
// shares, disk sums and their once-a-minute refresh, memory against what the kernel reports, and
// the sharing and stopping of the sampling threads.

#include <system_info_kit/CpuUseInfoMonitor.h>
#include <system_info_kit/DiskUseInfoMonitor.h>
#include <system_info_kit/RamUseInfo.h>
#include <system_info_kit/impl/CpuUseInfoWorker.h>
#include <system_info_kit/impl/DiskUseInfoWorker.h>
#include <system_info_kit/impl/ProcCpuTimes.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <thread>

using namespace system_info_kit_impl;

namespace
{

// The checks return from this helper only, so a failure here is recorded while the calling test
// goes on to its next line.
void writeFile(const QString& path, const QByteArray& content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(content), content.size());
}

// Builds a stat line whose command name, "a (b) c", holds spaces and parentheses, so only a search
// for the last ")" finds the fields. Counted from the state "S" as 0, utime lands at index 11 and
// stime at 12.
QByteArray taskStat(quint64 utime, quint64 stime)
{
    return "42 (a (b) c) S 1 42 42 0 -1 4194560 100 0 0 0 " + QByteArray::number(utime) + ' '
           + QByteArray::number(stime) + " 0 0 20 0 5 0 100 0 0\n";
}

// Reads one "Key:   123 kB" line and returns bytes, here 123 * 1024 = 125952. A missing file or
// key gives -1.
qint64 kernelFigure(const QString& path, const QByteArray& key)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : file.readAll().split('\n')) {
        // The colon keeps a key from matching a longer one that starts the same way.
        if (line.startsWith(key + ':'))
            return line.mid(key.size() + 1).trimmed().split(' ').first().toLongLong() * 1024;
    }
    return -1;
}

} // namespace

class tst_SystemInfoKit : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void parseSystemCpuLine_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<quint64>("idle");
        QTest::addColumn<quint64>("all");
        // idle is the fourth plus the fifth counter, 100 + 4 = 104; all is the sum of the line,
        // 126. The cpu0 line after it must not be added.
        QTest::newRow("ten fields") << QByteArray("cpu  10 1 5 100 4 1 2 3 0 0\ncpu0 1 2 3\n") << true << quint64(104) << quint64(126);
        QTest::newRow("older kernel, five counters") << QByteArray("cpu 1 2 3 4 5\n") << true << quint64(9) << quint64(15);
        QTest::newRow("no line end") << QByteArray("cpu 1 2 3 4 5 6") << true << quint64(9) << quint64(21);
        QTest::newRow("a per-CPU line first") << QByteArray("cpu0 1 2 3 4 5\n") << false << quint64(0) << quint64(0);
        // Four counters make five fields with the label; the parser needs six, since iowait is the
        // fifth counter.
        QTest::newRow("too few counters") << QByteArray("cpu 1 2 3 4\n") << false << quint64(0) << quint64(0);
        QTest::newRow("not a number") << QByteArray("cpu 1 2 x 4 5\n") << false << quint64(0) << quint64(0);
        QTest::newRow("negative") << QByteArray("cpu 1 2 -3 4 5\n") << false << quint64(0) << quint64(0);
        QTest::newRow("empty") << QByteArray() << false << quint64(0) << quint64(0);
    }

    void parseSystemCpuLine()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, ok);
        SystemCpuTimes times;
        // Qualified because the test slot of the same name hides the function inside this class.
        QCOMPARE(system_info_kit_impl::parseSystemCpuLine(text, &times), ok);
        // A failed parse leaves its output alone, so the figures are compared only for rows that
        // should succeed.
        if (ok) {
            QFETCH(quint64, idle);
            QFETCH(quint64, all);
            QCOMPARE(times.idle, idle);
            QCOMPARE(times.all, all);
        }
    }

    void parseTaskStat_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<quint64>("ticks");
        QTest::newRow("name with spaces and parentheses") << taskStat(70, 30) << true << quint64(100);
        QTest::newRow("plain name") << QByteArray("1 (init) S 0 1 1 0 -1 0 0 0 0 0 5 6 0 0\n") << true << quint64(11);
        // Without a ")" the parser has no place to count fields from.
        QTest::newRow("no name") << QByteArray("1 init S 0 1 1 0 -1 0 0 0 0 0 5 6 0 0\n") << false << quint64(0);
        // Ends at index 11, so utime is there but stime at index 12 is not.
        QTest::newRow("cut before stime") << QByteArray("1 (init) S 0 1 1 0 -1 0 0 0 0 0 5") << false << quint64(0);
        QTest::newRow("garbage counter") << QByteArray("1 (init) S 0 1 1 0 -1 0 0 0 0 0 5 z 0 0\n") << false << quint64(0);
        QTest::newRow("empty") << QByteArray() << false << quint64(0);
    }

    void parseTaskStat()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, ok);
        quint64 parsed = 0;
        QCOMPARE(system_info_kit_impl::parseTaskStat(text, &parsed), ok);
        if (ok) {
            QFETCH(quint64, ticks);
            QCOMPARE(parsed, ticks);
        }
    }

    // The shares come from deltas against the last good sample; a failed read leaves them be.
    void cpuSharesFromFixtureCounters()
    {
        QTemporaryDir root;
        const QString threadStat = root.path() + QStringLiteral("/self/task/42/stat");
        // No monitor exists at this point, so the sampling thread is not running and the test may
        // call sampleFrom from its own thread.
        CpuUseInfoWorker* worker = CpuUseInfoWorker::instance();

        // An all-zero baseline: whatever the shared worker had stored, its counters are 0 after
        // this sample, and the next deltas equal the figures in the files.
        writeFile(root.path() + QStringLiteral("/stat"), "cpu 0 0 0 0 0 0 0 0 0 0\n");
        writeFile(root.path() + QStringLiteral("/self/stat"), taskStat(0, 0));
        writeFile(threadStat, taskStat(0, 0));
        QVERIFY(!worker->sampleFrom(root.path(), 42).isNull);

        // 1000 ticks of the machine, 250 idle or waiting: 75 %; the process took 200 of them, its
        // main thread 150 of those.
        writeFile(root.path() + QStringLiteral("/stat"), "cpu 500 0 250 200 50 0 0 0 0 0\n");
        writeFile(root.path() + QStringLiteral("/self/stat"), taskStat(150, 50));
        writeFile(threadStat, taskStat(100, 50));
        CpuUseInfo info = worker->sampleFrom(root.path(), 42);
        QVERIFY(!info.isNull);
        QCOMPARE(info.totalCpuUsageInPercents, 75.0);
        QCOMPARE(info.cpuUsageByCurrentProcessInPercents, 20.0);
        QCOMPARE(info.cpuUsageByMainThreadInPercents, 75.0);

        // The thread's file is read last, so the machine and process counters have already been
        // read successfully when this sample fails. They must still not be stored.
        QFile::remove(threadStat);
        // The path is in quotes because QDebug prints a QString that way. The test also fails if
        // this message never comes.
        QTest::ignoreMessage(QtCriticalMsg, qPrintable(QStringLiteral("Error on reading CPU times from \"%1\"").arg(threadStat)));
        QVERIFY(worker->sampleFrom(root.path(), 42).isNull);

        // Measured from the last good sample: another 1000 ticks, all idle, no process time.
        writeFile(root.path() + QStringLiteral("/stat"), "cpu 500 0 250 1200 50 0 0 0 0 0\n");
        writeFile(threadStat, taskStat(100, 50));
        info = worker->sampleFrom(root.path(), 42);
        QCOMPARE(info.totalCpuUsageInPercents, 0.0);
        QCOMPARE(info.cpuUsageByCurrentProcessInPercents, 0.0);
        QCOMPARE(info.cpuUsageByMainThreadInPercents, 0.0);
    }

    // A busy worker thread raises the process's share; the main thread's share of the process falls.
    void busyThreadRaisesProcessShare()
    {
        // Keeps a second thread spinning so that the process gains ticks while the main thread
        // mostly waits in the event loop; volatile keeps the counting from being optimised away.
        std::atomic<bool> stop = false;
        std::thread busy([&stop] {
            volatile quint64 counter = 0;
            while (!stop)
                counter = counter + 1;
        });
        CpuUseInfoMonitor* monitor = CpuUseInfoMonitor::create(nullptr);
        // Still null even if the thread has already sampled: delivery is queued and the event loop
        // has not turned yet.
        QVERIFY(monitor->cpuUseInfo().isNull);
        QSignalSpy changed(monitor, &CpuUseInfoMonitor::changed);
        // The first sample measures from boot; the second covers one busy second.
        QTRY_VERIFY_WITH_TIMEOUT(changed.count() >= 2, 10000);
        const CpuUseInfo info = monitor->cpuUseInfo();
        // Stopped and joined before the checks, because a failing check returns at once and
        // destroying a joinable std::thread ends the program.
        stop = true;
        busy.join();
        QVERIFY(!info.isNull);
        QVERIFY2(info.cpuUsageByCurrentProcessInPercents > 0, qPrintable(QString::number(info.cpuUsageByCurrentProcessInPercents)));
        // The machine's and the process's counters come from separate reads a moment apart, so one
        // point of slack is allowed.
        QVERIFY(info.totalCpuUsageInPercents >= info.cpuUsageByCurrentProcessInPercents - 1);
        QVERIFY2(info.cpuUsageByMainThreadInPercents < 50, qPrintable(QString::number(info.cpuUsageByMainThreadInPercents)));

        delete monitor;
        // The stop is checked on a later event loop turn, so this has to wait for it. The worker
        // object itself stays until the application ends.
        QTRY_VERIFY(!CpuUseInfoWorker::instance()->isRunning());
    }

    void memoryMatchesTheKernel()
    {
        const RamUseInfo info = RamUseInfo::current();
        QVERIFY(!info.isNull);
        // The machine's total does not move between the reads, so it is compared exactly.
        QCOMPARE(info.totalBytes, kernelFigure(QStringLiteral("/proc/meminfo"), "MemTotal"));
        const qint64 available = kernelFigure(QStringLiteral("/proc/meminfo"), "MemAvailable");
        const qint64 resident = kernelFigure(QStringLiteral("/proc/self/status"), "VmRSS");
        // Both move between the two reads; a tenth is far more than they move here.
        QVERIFY(qAbs(info.availableBytes - available) < available / 10);
        QVERIFY(qAbs(info.processWorkingSetBytes - resident) < resident / 10);
        QVERIFY(info.processWorkingSetBytes > 0);
    }

    void diskUse()
    {
        // Only "a" and "sub/b" count, 100 + 50 = 150 bytes. The hidden file's 1000 bytes would
        // show at once if it were included, and the link would add the size of "a" a second time.
        QTemporaryDir dir;
        writeFile(dir.filePath(QStringLiteral("a")), QByteArray(100, 'a'));
        writeFile(dir.filePath(QStringLiteral("sub/b")), QByteArray(50, 'b'));
        writeFile(dir.filePath(QStringLiteral(".hidden")), QByteArray(1000, 'h'));
        QVERIFY(QFile::link(dir.filePath(QStringLiteral("a")), dir.filePath(QStringLiteral("link"))));

        std::unique_ptr<DiskUseInfoMonitor> directoryMonitor(DiskUseInfoMonitor::create(dir.path(), nullptr));
        std::unique_ptr<DiskUseInfoMonitor> sameMonitor(DiskUseInfoMonitor::create(dir.path(), nullptr));
        // Two monitors of the same path must have produced a single worker.
        const auto workers = qApp->findChildren<DiskUseInfoWorker*>(QStringLiteral("DiskUseInfoWorker"));
        QCOMPARE(workers.size(), 1);
        DiskUseInfoWorker* worker = workers.first();
        QTRY_VERIFY(!directoryMonitor->diskUseInfo().isNull);
        DiskUseInfo info = directoryMonitor->diskUseInfo();
        QCOMPARE(info.usedBytes, qint64(150));
        QCOMPARE(info.path, dir.path());
        QVERIFY(info.totalBytes > 0 && info.freeBytes > 0 && info.freeBytes <= info.totalBytes);

        // A directory is summed again only once its last sum is old enough.
        writeFile(dir.filePath(QStringLiteral("c")), QByteArray(7, 'c'));
        // The last sum is younger than a minute, so the 7 new bytes do not show yet; an interval
        // of 0 forces a new walk and gives 157.
        QCOMPARE(worker->sampleNow(60000).usedBytes, qint64(150));
        QCOMPARE(worker->sampleNow(0).usedBytes, qint64(157));

        std::unique_ptr<DiskUseInfoMonitor> fileMonitor(DiskUseInfoMonitor::create(dir.filePath(QStringLiteral("sub/b")), nullptr));
        // The record starts with 0 bytes, so 50 can only come from a delivered sample. This path
        // has a worker of its own.
        QTRY_COMPARE(fileMonitor->diskUseInfo().usedBytes, qint64(50));
        std::unique_ptr<DiskUseInfoMonitor> missingMonitor(DiskUseInfoMonitor::create(dir.filePath(QStringLiteral("none")), nullptr));
        // A missing path gives a null record, just like no sample at all; only the signal shows
        // that a sample arrived. Attaching the spy after creation is early enough, since delivery
        // waits for the event loop.
        QSignalSpy missingChanged(missingMonitor.get(), &DiskUseInfoMonitor::changed);
        QTRY_VERIFY(missingChanged.count() >= 1);
        QVERIFY(missingMonitor->diskUseInfo().isNull);

        // The shared worker lives on while one of its monitors does, and goes with the last.
        QPointer<DiskUseInfoWorker> watched(worker);
        directoryMonitor.reset();
        // Gives the delayed listener check time to run; without the wait, the next line would pass
        // before anything had been decided.
        QTest::qWait(50);
        QVERIFY(watched && watched->isRunning());
        sameMonitor.reset();
        // Needs event loop turns for both the listener check and the deferred deletion.
        QTRY_VERIFY(!watched);
    }
};

// Provides a QCoreApplication without a GUI: the disk workers become its children, and queued
// samples need its event loop.
QTEST_GUILESS_MAIN(tst_SystemInfoKit)
#include "tst_systeminfokit.moc"
