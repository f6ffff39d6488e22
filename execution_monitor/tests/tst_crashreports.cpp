#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

namespace
{
struct ChildResult
{
    QProcess::ExitStatus status = QProcess::NormalExit;
    int exitCode = 0;
    QString output;
    QStringList reports;
};

ChildResult runChild(const QString& kind, const QTemporaryDir& home)
{
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home.path());
    environment.insert(QStringLiteral("HOME"), home.path());
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QStringLiteral(CRASH_CHILD_PATH), {kind});
    ChildResult result;
    if (!child.waitForStarted() || !child.waitForFinished(120000)) {
        child.kill();
        child.waitForFinished();
        result.output = QStringLiteral("child did not finish");
        return result;
    }
    result.status = child.exitStatus();
    result.exitCode = child.exitCode();
    result.output = QString::fromUtf8(child.readAll());
    const QDir reports(home.filePath(QStringLiteral("crashchild/crash_reports")));
    for (const QString& name : reports.entryList({QStringLiteral("*.log")}, QDir::Files)) {
        QFile file(reports.filePath(name));
        if (file.open(QIODevice::ReadOnly))
            result.reports << QString::fromUtf8(file.readAll());
    }
    return result;
}

QStringList callStackOf(const QString& report)
{
    const qsizetype start = report.indexOf(QStringLiteral("\nCall stack:\n"));
    const qsizetype end = report.indexOf(QStringLiteral("\n\nSorry, but this error"));
    if (start < 0 || end < start)
        return {};
    const qsizetype from = start + 13;
    return report.mid(from, end - from).split(u'\n', Qt::SkipEmptyParts);
}
}

class tst_CrashReports : public QObject
{
    Q_OBJECT

private Q_SLOTS:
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
        QTest::newRow("stack overflow in a monitored thread")
            << "stack-overflow" << SIGSEGV << "The thread used up its stack." << "MonitoredThread"
            << "crashByStackOverflow(int)";
        QTest::newRow("out of file descriptors") << "descriptors-exhausted" << SIGSEGV << access << "Main Thread"
                                                 << "crashByNullPointerWrite(int*)";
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
        QCOMPARE(result.reports.size(), 1);
        const QString& report = result.reports.first();
        QVERIFY2(report.startsWith(QStringLiteral("Please, send this crash report to application manufacturer.\r\n\r\n")),
                 qPrintable(report));
        QVERIFY(report.contains(QStringLiteral("\r\nApplication: crashchild\r\nVersion: 1.2.3\r\n")));

        const QString expectedHead = QStringLiteral("\r\n\r\nUnable to continue because of a hardware or system error:\n\n\"")
                                   + exceptionText + QStringLiteral("\"\n\nThread: ") + thread
                                   + QStringLiteral("\n\nCall stack:\n");
        QVERIFY2(report.contains(expectedHead), qPrintable(report));
        QVERIFY(report.endsWith(QStringLiteral("\n\nSorry, but this error is unrecoverable, application will be closed.")));

        const QStringList frames = callStackOf(report);
        QVERIFY(!frames.isEmpty());
        QVERIFY(frames.size() <= 150);
        const QString ours = QStringLiteral("execution_monitor_crash_child - ") + function;
        const auto frame = std::find_if(frames.begin(), frames.end(),
                                        [&](const QString& line) { return line.contains(ours); });
        QVERIFY2(frame != frames.end(), qPrintable(report));
#ifdef CRASH_CHILD_HAS_LINES
        // Without descriptors the debug information cannot be read; names still come from the loader.
        if (kind != QStringLiteral("descriptors-exhausted")) {
            static const QRegularExpression withLine(QStringLiteral(", line: [1-9][0-9]*$"));
            QVERIFY2(withLine.match(*frame).hasMatch(), qPrintable(*frame));
        }
#endif
        // The crash reached the log too, as one line.
        QVERIFY2(result.output.contains(QStringLiteral("CRITICAL CoreCrashReporter::onCrashReport:")),
                 qPrintable(result.output));
    }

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
        const QStringList frames = callStackOf(result.reports.first());
        QVERIFY2(!frames.isEmpty() && frames.first().contains(QStringLiteral(" - ") + function),
                 qPrintable(result.reports.first()));
        if (kind == QStringLiteral("stack-overflow"))
            QCOMPARE(frames.size(), 150);
    }

    void diesBySignalWithoutReport_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("expectedOutput");
        QTest::addColumn<QString>("forbiddenOutput");
        // The handlers are in place (the main thread is monitored), yet the fault takes its default course.
        QTest::newRow("thread without a monitor") << "unmonitored" << QString() << "Unable to continue";
        // The text is logged, quoted by the debug stream with its line breaks escaped: one log line.
        QTest::newRow("no crash handler")
            << "no-handler"
            << " - \"Unable to continue because of a hardware or system error:\\n\\n\"The thread tried" << QString();
        // The crash message re-enters Qt's logging, which sends it to its standard-error fallback.
        QTest::newRow("fault inside the logger")
            << "fault-in-log-receiver" << "Unable to continue because of a hardware or system error:" << QString();
    }

    void diesBySignalWithoutReport()
    {
        QFETCH(QString, kind);
        QFETCH(QString, expectedOutput);
        QFETCH(QString, forbiddenOutput);
        QTemporaryDir home;
        const ChildResult result = runChild(kind, home);
        QCOMPARE(result.status, QProcess::CrashExit);
        QCOMPARE(result.exitCode, SIGSEGV);
        QVERIFY(result.reports.isEmpty());
        if (!expectedOutput.isEmpty())
            QVERIFY2(result.output.contains(expectedOutput), qPrintable(result.output));
        if (!forbiddenOutput.isEmpty())
            QVERIFY2(!result.output.contains(forbiddenOutput), qPrintable(result.output));
    }
};

QTEST_GUILESS_MAIN(tst_CrashReports)
#include "tst_crashreports.moc"
