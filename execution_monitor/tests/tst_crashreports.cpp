/*
 * Checks crash reporting from outside, since each case ends its process. A test slot takes a crash
 * kind from its data table, and runChild() starts the helper program with it in a temporary home,
 * then gathers the exit status, the output and the report files. The slots split a report file
 * into its minimal and full parts at a fixed opening sentence and check each part separately.
 * Every run gets its own home, so the number of report files found belongs to that one crash.
 */
#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

namespace
{
// Marks where the full report begins inside a file; it must match the reporter's opening text
// exactly, line ends included, or every report counts as minimal only.
const QString kFullReportStart = QStringLiteral("Please, send this crash report to application manufacturer.\r\n\r\n");

// The outcome of one child run. The defaults describe a normal exit, so a child that did not
// finish fails the comparison with CrashExit.
struct ChildResult
{
    QProcess::ExitStatus status = QProcess::NormalExit;
    // For a child that ended by a signal, QProcess gives the signal number here on Unix.
    int exitCode = 0;
    QString output;
    // The report files, whole: the minimal report, then the full one when it could be built.
    QStringList reports;
    // Parallel to reports: the same index means the same file.
    QList<QFile::Permissions> reportModes;
};

// The minimal report at the start of a report file (all of it when no full report follows).
QString minimalPartOf(const QString& report)
{
    const qsizetype full = report.indexOf(kFullReportStart);
    return full < 0 ? report : report.left(full);
}

QString fullPartOf(const QString& report)
{
    // Empty when the marker is absent, which is how a test sees that no full report was appended.
    const qsizetype full = report.indexOf(kFullReportStart);
    return full < 0 ? QString() : report.mid(full);
}

// The minimal report names the signal, the thread and at least one raw return address.
bool isMinimalReportOf(const QString& minimal, int signal)
{
    // Anchored at the start only, because the mapping lines that follow vary from run to run. The
    // 16 hex digits match what Writer::hex() puts out, and the + after the address line demands at
    // least one stack frame.
    static const QRegularExpression form(QStringLiteral(
        "\\ACrash, minimal report \\(the full report follows when it could be built\\):\n"
        "Signal: (\\d+) SIG[A-Z]+\n"
        "Signal code: -?\\d+\n"
        "Fault address: 0x[0-9a-f]{16}\n"
        "Exception: \"[^\"\n]+\"\n"
        "Thread: \\d+ \"[^\"\n]*\"( \\(main\\))?\n"
        "Return addresses:\n"
        "(0x[0-9a-f]{16}\n)+"
        "Executable mappings:\n"));
    const QRegularExpressionMatch match = form.match(minimal);
    // The empty line is the last thing MinimalCrashReport::write() puts out, so finding it at the
    // end shows that the report was not cut off.
    return match.hasMatch() && match.captured(1).toInt() == signal && minimal.endsWith(QStringLiteral("\n\n"));
}

ChildResult runChild(const QString& kind, const QTemporaryDir& home)
{
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Both variables point into the temporary directory, so the child's data folder lies there and
    // the user's own reports are neither read nor added to.
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home.path());
    environment.insert(QStringLiteral("HOME"), home.path());
    child.setProcessEnvironment(environment);
    // Log lines and standard-error text arrive in one stream, so a test can search the output
    // without knowing which channel was used.
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QStringLiteral(CRASH_CHILD_PATH), {kind});
    ChildResult result;
    // The two-minute limit keeps a hanging crash path from blocking the test run. The child is
    // killed and waited for, and the result keeps its defaults apart from the message.
    if (!child.waitForStarted() || !child.waitForFinished(120000)) {
        child.kill();
        child.waitForFinished();
        result.output = QStringLiteral("child did not finish");
        return result;
    }
    result.status = child.exitStatus();
    result.exitCode = child.exitCode();
    result.output = QString::fromUtf8(child.readAll());
    // The folder name is the application name that the child sets in its main(); the two must
    // change together.
    const QDir reports(home.filePath(QStringLiteral("crashchild/crash_reports")));
    for (const QString& name : reports.entryList({QStringLiteral("*.log")}, QDir::Files)) {
        QFile file(reports.filePath(name));
        if (file.open(QIODevice::ReadOnly)) {
            result.reports << QString::fromUtf8(file.readAll());
            result.reportModes << file.permissions();
        }
    }
    return result;
}

// Cuts the frame lines out of a full report, one string per frame, innermost first. Gives an empty
// list when either the heading or the closing sentence is missing.
QStringList callStackOf(const QString& report)
{
    const qsizetype start = report.indexOf(QStringLiteral("\nCall stack:\n"));
    const qsizetype end = report.indexOf(QStringLiteral("\n\nSorry, but this error"));
    // A missing closing sentence gives -1, which is below any valid start, so this covers that
    // case as well.
    if (start < 0 || end < start)
        return {};
    // 13 is the length of the heading searched for above: 11 visible characters and two line
    // feeds.
    const qsizetype from = start + 13;
    return report.mid(from, end - from).split(u'\n', Qt::SkipEmptyParts);
}
}

class tst_CrashReports : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each row names the child's crash kind, the signal that must end it, and the exception text,
    // thread name and function that the full report must show.
    void crashWritesReportAndDiesBySignal_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("signal");
        QTest::addColumn<QString>("exceptionText");
        QTest::addColumn<QString>("thread");
        QTest::addColumn<QString>("function");
        const QString access = QStringLiteral(
            "The thread tried to read from or write to a virtual address that it does not have appropriate access to.");
        QTest::newRow("null-pointer write") << "null-write" << SIGSEGV << access << "Main Thread"
                                            << "crashByNullPointerWrite(int*)";
        QTest::newRow("integer division by zero")
            << "divide-by-zero" << SIGFPE
            << "The thread tried to divide an integer value by an integer divisor of zero." << "Main Thread"
            << "crashByIntegerDivision(int, int)";
        // The child gives this thread a stack of only 256 KiB, and the report must come from the
        // alternate signal stack once that is used up.
        QTest::newRow("stack overflow in a monitored thread")
            << "stack-overflow" << SIGSEGV << "The thread used up its stack." << "MonitoredThread"
            << "crashByStackOverflow(int)";
        // The child opens files until no descriptor is left and only then faults, yet one complete
        // report is still expected.
        QTest::newRow("out of file descriptors") << "descriptors-exhausted" << SIGSEGV << access << "Main Thread"
                                                 << "crashByNullPointerWrite(int*)";
        // An abort is expected under the general text rather than one of its own.
        QTest::newRow("abort") << "abort" << SIGABRT << "Unknown exception." << "Main Thread" << "crashByAbort()";
        QTest::newRow("simulated in the current thread")
            << "simulate" << SIGSEGV << access << "Main Thread" << "ExecutionMonitor::simulateCrashInCurrentThread()";
        QTest::newRow("simulated in a worker thread")
            << "simulate-worker" << SIGSEGV << access << "ExecutionMonitorCrashSimulatorWorkerThread"
            << "ExecutionMonitor::simulateCrashInCurrentThread()";
    }

    void crashWritesReportAndDiesBySignal()
    {
        QFETCH(QString, kind);
        QFETCH(int, signal);
        QFETCH(QString, exceptionText);
        QFETCH(QString, thread);
        QFETCH(QString, function);
        QTemporaryDir home;
        const ChildResult result = runChild(kind, home);
        QCOMPARE(result.status, QProcess::CrashExit);
        QCOMPARE(result.exitCode, signal);
        // QCOMPARE leaves the slot when it fails, so first() below is not reached with an empty
        // list.
        QCOMPARE(result.reports.size(), 1);
        QVERIFY2(isMinimalReportOf(minimalPartOf(result.reports.first()), signal), qPrintable(result.reports.first()));
        // Owner access only, mode 0600: a report may hold private data. Qt also sets the User
        // flags, which describe the current user, here the file's owner.
        QCOMPARE(result.reportModes.first(), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
        const QString report = fullPartOf(result.reports.first());
        QVERIFY2(report.startsWith(kFullReportStart), qPrintable(result.reports.first()));
        QVERIFY(report.contains(QStringLiteral("\r\nApplication: crashchild\r\nVersion: 1.2.3\r\n")));

        // The line ends are mixed on purpose: the header part of the report uses "\r\n", the crash
        // text itself "\n".
        const QString expectedHead = QStringLiteral("\r\n\r\nUnable to continue because of a hardware or system error:\n\n\"")
                                   + exceptionText + QStringLiteral("\"\n\nThread: ") + thread
                                   + QStringLiteral("\n\nCall stack:\n");
        QVERIFY2(report.contains(expectedHead), qPrintable(report));
        QVERIFY(report.endsWith(QStringLiteral("\n\nSorry, but this error is unrecoverable, application will be closed.")));

        const QStringList frames = callStackOf(report);
        QVERIFY(!frames.isEmpty());
        // The same limit as ExecutionMonitorImpl::kMaxCallStackFrames.
        QVERIFY(frames.size() <= 150);
        const QString ours = QStringLiteral("execution_monitor_crash_child - ") + function;
        // Any position will do, because in some cases other frames lie above the wanted one:
        // abort() raises its signal from within the C library.
        const auto frame = std::find_if(frames.begin(), frames.end(),
                                        [&](const QString& line) { return line.contains(ours); });
        QVERIFY2(frame != frames.end(), qPrintable(report));
#ifdef CRASH_CHILD_HAS_LINES
        // Without descriptors the debug information cannot be read; names still come from the loader.
        if (kind != QStringLiteral("descriptors-exhausted")) {
            // A line number of 0 is not accepted as a line.
            static const QRegularExpression withLine(QStringLiteral(", line: [1-9][0-9]*$"));
            QVERIFY2(withLine.match(*frame).hasMatch(), qPrintable(*frame));
        }
#endif
        // The crash reached the log too, as one line.
        QVERIFY2(result.output.contains(QStringLiteral("CRITICAL CoreCrashReporter::onCrashReport:")),
                 qPrintable(result.output));
    }

    // Only faults raised by the function's own instruction are listed, as only there must it come
    // first. If the walk began in the signal handler instead of the saved context, the handler's
    // frames would head the list.
    void faultingFunctionIsTheFirstFrame_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("function");
        QTest::newRow("null-pointer write") << "null-write" << "crashByNullPointerWrite(int*)";
        QTest::newRow("integer division by zero") << "divide-by-zero" << "crashByIntegerDivision(int, int)";
        QTest::newRow("stack overflow") << "stack-overflow" << "crashByStackOverflow(int)";
    }

    void faultingFunctionIsTheFirstFrame()
    {
        QFETCH(QString, kind);
        QFETCH(QString, function);
        QTemporaryDir home;
        const ChildResult result = runChild(kind, home);
        QCOMPARE(result.reports.size(), 1);
        const QStringList frames = callStackOf(fullPartOf(result.reports.first()));
        QVERIFY2(!frames.isEmpty() && frames.first().contains(QStringLiteral(" - ") + function),
                 qPrintable(result.reports.first()));
        // Each recursion takes more than 512 bytes, so the 256 KiB stack holds some hundreds of
        // them and the walk has to stop at its limit of 150 frames.
        if (kind == QStringLiteral("stack-overflow"))
            QCOMPARE(frames.size(), 150);
    }

    // The fault left the allocator's lock held, so the full report blocks in its first allocation:
    // the watchdog ends the process by the fault's signal, and the minimal report is on disk.
    void lockedAllocatorStillEndsBySignal_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("signal");
        // The second thread matters: with it alive, glibc takes the arena lock on every call, and
        // the abort comes while that lock is held.
        QTest::newRow("double free with a second thread") << "double-free" << SIGABRT;
        QTest::newRow("fault inside the allocator's lock") << "inside-malloc-lock" << SIGSEGV;
    }

    void lockedAllocatorStillEndsBySignal()
    {
        QFETCH(QString, kind);
        QFETCH(int, signal);
        QTemporaryDir home;
        const ChildResult result = runChild(kind, home);
        QCOMPARE(result.status, QProcess::CrashExit);
        // The watchdog is armed with the fault's signal number, so the exit must look the same as
        // if the full report had been finished.
        QCOMPARE(result.exitCode, signal);
        QCOMPARE(result.reports.size(), 1);
        // minimalPartOf() returns the whole file when no full report follows, so this check holds
        // with or without one.
        QVERIFY2(isMinimalReportOf(minimalPartOf(result.reports.first()), signal), qPrintable(result.reports.first()));
        QCOMPARE(result.reportModes.first(), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
    }

    void diesBySignalWithoutFullReport_data()
    {
        QTest::addColumn<QString>("kind");
        // True only where a monitored thread faults with a crash handler set; the handler function
        // creates no file otherwise.
        QTest::addColumn<bool>("minimalReport");
        QTest::addColumn<QString>("expectedOutput");
        QTest::addColumn<QString>("forbiddenOutput");
        // The handlers are in place (the main thread is monitored), yet the fault takes its default course.
        QTest::newRow("thread without a monitor") << "unmonitored" << false << QString() << "Unable to continue";
        // The text is logged, quoted by the debug stream with its line breaks escaped: one log line.
        QTest::newRow("no crash handler")
            << "no-handler" << false
            << " - \"Unable to continue because of a hardware or system error:\\n\\n\"The thread tried" << QString();
        // The crash message re-enters Qt's logging, which sends it to its standard-error fallback;
        // the file holds what the fault handler wrote before.
        QTest::newRow("fault inside the logger")
            << "fault-in-log-receiver" << true << "Unable to continue because of a hardware or system error:"
            << QString();
    }

    void diesBySignalWithoutFullReport()
    {
        QFETCH(QString, kind);
        QFETCH(bool, minimalReport);
        QFETCH(QString, expectedOutput);
        QFETCH(QString, forbiddenOutput);
        QTemporaryDir home;
        const ChildResult result = runChild(kind, home);
        QCOMPARE(result.status, QProcess::CrashExit);
        QCOMPARE(result.exitCode, SIGSEGV);
        QCOMPARE(result.reports.size(), minimalReport ? 1 : 0);
        if (minimalReport) {
            // The file is passed whole, without minimalPartOf(), since nothing may follow the
            // minimal report here.
            QVERIFY2(isMinimalReportOf(result.reports.first(), SIGSEGV), qPrintable(result.reports.first()));
            QVERIFY(fullPartOf(result.reports.first()).isEmpty());
        }
        if (!expectedOutput.isEmpty())
            QVERIFY2(result.output.contains(expectedOutput), qPrintable(result.output));
        // The guard is needed: contains() is true for an empty string, so a row without forbidden
        // text would fail.
        if (!forbiddenOutput.isEmpty())
            QVERIFY2(!result.output.contains(forbiddenOutput), qPrintable(result.output));
    }
};

// Runs the slots under a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(tst_CrashReports)
#include "tst_crashreports.moc"
