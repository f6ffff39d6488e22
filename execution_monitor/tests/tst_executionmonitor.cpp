/*
 * Qt Test suite for running code under a monitor: exceptions become return codes and log messages,
 * the thread's state survives nested calls, and thread cancellation gets through. Further tests
 * turn signal numbers into texts, format stack frames and walk the live stack. The free functions
 * at the top give the stack and cancellation tests call chains of a known shape. Wherever a test
 * expects a log message, it announces it with ignoreMessage() before the call that writes it,
 * because an announced message that never comes fails the test.
 */
#include <execution_monitor/CoreCrashReporter.h>
#include <execution_monitor/ExecutionMonitor.h>
#include <execution_monitor/MonitoredThread.h>
#include <execution_monitor/StackFrame.h>
#include <execution_monitor/impl/ExceptionCode.h>
#include <execution_monitor/impl/StackWalkerImpl.h>
#include <execution_monitor/impl/ThreadExceptionState.h>

#include <QSignalSpy>
#include <QTest>

#include <pthread.h>
#include <stdexcept>
#include <unistd.h>

using execution_monitor_impl::ExceptionCode;
using execution_monitor_impl::StackWalkerImpl;
using execution_monitor_impl::ThreadExceptionState;

// File scope and noinline both matter: walksItsOwnStack() looks for a frame whose name starts with
// "walkFromHere(", which an inlined call would lack and an anonymous namespace would prefix.
__attribute__((noinline)) QList<StackFrame> walkFromHere(int skip, int maxFrames)
{
    return StackWalkerImpl::create()->walk(skip, maxFrames);
}

// Walks the stack at the bottom of a recursion and hands the frame count out through the pointer,
// since the return value only carries the sum of the depths. A depth of 200 puts 201 calls of this
// function on the stack.
__attribute__((noinline)) int walkAtDepth(int depth, int* frames)
{
    // Volatile, and added after the inner call returns, so that the recursion is not turned into a
    // loop that would leave a single frame.
    volatile int local = depth;
    if (depth > 0)
        return walkAtDepth(depth - 1, frames) + local;
    *frames = int(StackWalkerImpl::create()->walk(0, 150).size());
    return local;
}

namespace
{
// Runs until the thread is cancelled. With glibc, cancellation unwinds the stack much like an
// exception, so it has to travel out through execute() and its handlers.
void* cancellableBody(void*)
{
    ExecutionMonitor::execute([] {
        for (;;) {
            pthread_testcancel();
            usleep(1000);
        }
    });
    // A normal end would give a null result, which the joining test can tell from
    // PTHREAD_CANCELED.
    return nullptr;
}
}

class tst_ExecutionMonitor : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void executeResults()
    {
        QCOMPARE(ExecutionMonitor::execute([] {}), 0);
        QTest::ignoreMessage(QtCriticalMsg, "std::exception:  boom");
        QCOMPARE(ExecutionMonitor::execute([] { throw std::runtime_error("boom"); }), 1);
        QTest::ignoreMessage(QtCriticalMsg, "Unexpected exception");
        // An int has no what() text, so the message is the generic one, yet the return code is 1
        // as for a std::exception.
        QCOMPARE(ExecutionMonitor::execute([] { throw 42; }), 1);
    }

    void nestedExecuteReusesTheThreadsMonitor()
    {
        // Makes sure this thread has its state before find() is called; the monitor must still be
        // set after execute() has returned.
        ExecutionMonitor::execute([] {});
        ThreadExceptionState* state = ThreadExceptionState::find();
        QVERIFY(state);
        const auto* monitor = state->activeMonitor;
        QVERIFY(monitor);
        // Starts at a value that neither outcome gives, so an inner call that never ran cannot
        // pass for a result.
        int inner = -1;
        QTest::ignoreMessage(QtCriticalMsg, "Unexpected exception");
        const int outer = ExecutionMonitor::execute([&] {
            inner = ExecutionMonitor::execute([] { throw 1; });
            QCOMPARE(ThreadExceptionState::find()->activeMonitor, monitor);
        });
        // The inner call used up the exception, so the outer one sees its function return
        // normally: 0 outside, 1 inside.
        QCOMPARE(outer, 0);
        QCOMPARE(inner, 1);
        QCOMPARE(ThreadExceptionState::find(), state);
        QCOMPARE(state->activeMonitor, monitor);
    }

    void threadCancellationPassesThrough()
    {
        // Swallowing the forced unwind would abort the whole test program.
        pthread_t thread;
        QCOMPARE(pthread_create(&thread, nullptr, &cancellableBody, nullptr), 0);
        // Cancellation is deferred by default, so a request that comes before the loop has started
        // stays pending until the thread reaches a cancellation point.
        QCOMPARE(pthread_cancel(thread), 0);
        void* result = nullptr;
        QCOMPARE(pthread_join(thread, &result), 0);
        QCOMPARE(result, PTHREAD_CANCELED);
    }

    void monitoredThreadRunsItsEventLoop()
    {
        MonitoredThread thread;
        QCOMPARE(thread.objectName(), QStringLiteral("MonitoredThread"));
        thread.start();
        QObject worker;
        worker.moveToThread(&thread);
        bool monitored = false;
        // The loop runs the slot; it sees the thread's monitor.
        QMetaObject::invokeMethod(&worker, [&] {
            const ThreadExceptionState* state = ThreadExceptionState::find();
            monitored = state && state->activeMonitor;
        }, Qt::BlockingQueuedConnection);
        // The blocking call returns only after the slot has run, so the flag is already written
        // here and the captured references were still valid in the slot. It needs the worker to
        // live in the other thread, or it would deadlock.
        QVERIFY(monitored);
        thread.quit();
        // The thread has to be finished before the worker and then the thread object are destroyed
        // at the end of the scope.
        QVERIFY(thread.wait());
    }

    void crashReporterUsesTheCrashCategory()
    {
        // The expected text equals the argument character for character. Streaming the QString
        // through QDebug with its default quoting would escape the newline, quotes and backslash,
        // and the match would fail.
        QTest::ignoreMessage(QtCriticalMsg, "line one\n\"quoted\" C:\\new");
        CoreCrashReporter::onCrashReport(QStringLiteral("line one\n\"quoted\" C:\\new"));
    }

    void exceptionCodes_data()
    {
        QTest::addColumn<int>("signal");
        QTest::addColumn<int>("siCode");
        QTest::addColumn<bool>("onStackGuard");
        QTest::addColumn<QString>("text");
        QTest::newRow("segv") << SIGSEGV << int(SEGV_MAPERR) << false
                              << "The thread tried to read from or write to a virtual address that it does not have appropriate access to.";
        // The guard flag decides the text here: a SIGSEGV on the guard reads as a used-up stack
        // instead of an access error.
        QTest::newRow("segv on the guard") << SIGSEGV << int(SEGV_ACCERR) << true << "The thread used up its stack.";
        QTest::newRow("misaligned") << SIGBUS << int(BUS_ADRALN) << false
                                    << "The thread tried to read or write data that is misaligned on hardware that does not provide alignment.";
        QTest::newRow("page not loaded") << SIGBUS << int(BUS_ADRERR) << false
                                         << "The thread tried to access a page that was not present and the system could not load the page.";
        QTest::newRow("int3") << SIGTRAP << int(SI_KERNEL) << false << "A breakpoint was encountered.";
        QTest::newRow("trace") << SIGTRAP << int(TRAP_TRACE) << false
                               << "A trace trap or other single-instruction mechanism signaled that one instruction has been executed.";
        QTest::newRow("invalid instruction") << SIGILL << int(ILL_ILLOPN) << false << "The thread tried to execute an invalid instruction.";
        QTest::newRow("privileged") << SIGILL << int(ILL_PRVOPC) << false
                                    << "The thread tried to execute an instruction whose operation is not allowed in the current machine mode.";
        QTest::newRow("int divide") << SIGFPE << int(FPE_INTDIV) << false << "The thread tried to divide an integer value by an integer divisor of zero.";
        QTest::newRow("int overflow") << SIGFPE << int(FPE_INTOVF) << false << "Integer operation overflow.";
        QTest::newRow("float divide") << SIGFPE << int(FPE_FLTDIV) << false
                                      << "The thread tried to divide a floating-point value by a floating-point divisor of zero.";
        QTest::newRow("float invalid") << SIGFPE << int(FPE_FLTINV) << false << "Invalid floating-point operation.";
        // A si_code of 0 names none of the arithmetic faults, so the generic text is expected.
        QTest::newRow("float other") << SIGFPE << 0 << false << "Unknown exception.";
        QTest::newRow("abort") << SIGABRT << int(SI_TKILL) << false << "Unknown exception.";
        // Same signal and code as the "misaligned" row but with the flag set; the text must not
        // change.
        QTest::newRow("guard ignored for other signals") << SIGBUS << int(BUS_ADRALN) << true
                                                         << "The thread tried to read or write data that is misaligned on hardware that does not provide alignment.";
    }

    void exceptionCodes()
    {
        QFETCH(int, signal);
        QFETCH(int, siCode);
        QFETCH(bool, onStackGuard);
        QFETCH(QString, text);
        QCOMPARE(QString::fromLatin1(ExceptionCode::text(ExceptionCode::fromSignal(signal, siCode, onStackGuard))), text);
    }

    void frameText_data()
    {
        QTest::addColumn<quint64>("address");
        QTest::addColumn<QString>("module");
        QTest::addColumn<QString>("function");
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("line");
        QTest::addColumn<QString>("text");
        // The file name is set but does not appear in the expected text; only the line number
        // does.
        QTest::newRow("everything") << quint64(0x401000) << "/usr/bin/app" << "Foo::bar()" << "Foo.cpp" << 12
                                    << "/usr/bin/app - Foo::bar(), line: 12";
        QTest::newRow("no line") << quint64(0x401000) << "/usr/bin/app" << "Foo::bar()" << "" << 0 << "/usr/bin/app - Foo::bar()";
        // Without a function name the address stands in, padded to 8 hex digits: 0x4010a0 becomes
        // 0x004010a0. The next row needs 12 digits and is padded to 16.
        QTest::newRow("nothing, short address") << quint64(0x4010a0) << "" << "" << "" << 0 << "0x004010a0()";
        QTest::newRow("nothing, long address") << quint64(0x7f00004010a0) << "" << "" << "" << 0 << "0x00007f00004010a0()";
        // The largest 32-bit value still takes the 8-digit form.
        QTest::newRow("module only") << quint64(0xffffffff) << "libx.so" << "" << "" << 0 << "libx.so - 0xffffffff()";
    }

    void frameText()
    {
        QFETCH(quint64, address);
        QFETCH(QString, module);
        QFETCH(QString, function);
        QFETCH(QString, file);
        QFETCH(int, line);
        QFETCH(QString, text);
        StackFrame frame;
        frame.address = address;
        frame.moduleName = module;
        frame.functionName = function;
        frame.fileName = file;
        frame.lineNumber = line;
        QCOMPARE(frame.toString(), text);
    }

    void walksItsOwnStack()
    {
        const QList<StackFrame> frames = walkFromHere(0, 150);
        QVERIFY(!frames.isEmpty());
        const auto here = std::find_if(frames.begin(), frames.end(), [](const StackFrame& frame) {
            return frame.functionName.startsWith(QStringLiteral("walkFromHere("));
        });
        QVERIFY(here != frames.end());
        QVERIFY(here->moduleName.endsWith(QStringLiteral("tst_executionmonitor")));
        // Staying below the limit shows that the walk reached the end of the stack and was not cut
        // off, so the last frame is the outermost one.
        QVERIFY(frames.size() < 150);
        // Skipping drops frames from the inner end.
        const QList<StackFrame> skipped = walkFromHere(2, 150);
        // Both walks start from the same function and helper, so the lists differ just by the two
        // innermost frames.
        QCOMPARE(skipped.size(), frames.size() - 2);
        QCOMPARE(skipped.last().functionName, frames.last().functionName);
        QVERIFY(!StackWalkerImpl::create()->callStackText(0, 150).endsWith(u'\n'));
    }

    void walkLimits()
    {
        // The limit counts skipped frames too: a skip of 1 with a limit of 3 leaves 2 frames. A
        // skip equal to or above the limit gives an empty list.
        QVERIFY(walkFromHere(0, 0).isEmpty());
        QVERIFY(walkFromHere(5, 5).isEmpty());
        QVERIFY(walkFromHere(6, 5).isEmpty());
        QCOMPARE(walkFromHere(0, 3).size(), 3);
        QCOMPARE(walkFromHere(1, 3).size(), 2);
        QCOMPARE(StackWalkerImpl::create()->callStackText(0, 0), QString());
        int frames = 0;
        walkAtDepth(200, &frames);
        // The recursion alone supplies 201 frames, so the result is exactly the limit of 150.
        QCOMPARE(frames, 150);
    }
};

// Runs the tests with a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(tst_ExecutionMonitor)
#include "tst_executionmonitor.moc"
