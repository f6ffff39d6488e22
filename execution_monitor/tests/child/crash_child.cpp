// Crashes in the way its argument names, under the execution monitor with the logger installed,
// so a test can check the crash report and how the process ended.
#include <application_logger/ApplicationLogger.h>
#include <execution_monitor/CoreCrashReporter.h>
#include <execution_monitor/ExecutionMonitor.h>
#include <execution_monitor/MonitoredThread.h>

#include <QCoreApplication>
#include <QTimer>

#include <condition_variable>
#include <mutex>

#include <cstdlib>
#include <fcntl.h>
#include <sys/resource.h>
#include <thread>

// Not static, not inlined: the call stack must name them.
__attribute__((noinline)) void crashByNullPointerWrite(int* target)
{
    *target = 42;
}

__attribute__((noinline)) int crashByIntegerDivision(int dividend, int divisor)
{
    return dividend / divisor;
}

__attribute__((noinline)) int crashByStackOverflow(int depth)
{
    volatile char frame[512];
    frame[0] = char(depth);
    if (depth < 0)
        return 0;
    return crashByStackOverflow(depth + 1) + frame[0];
}

__attribute__((noinline)) void crashByAbort()
{
    std::abort();
}

// Too large for the per-thread cache and the fast bins: a free of it takes the arena's lock.
constexpr size_t kArenaChunk = 4000;

// The second free is detected by glibc, which aborts while it holds the arena lock.
__attribute__((noinline)) void crashByDoubleFree()
{
    void* volatile chunk = std::malloc(kArenaChunk);
    void* volatile guard = std::malloc(kArenaChunk);  // keeps the chunk off the top of the heap
    std::free(chunk);
    std::free(chunk);
    std::free(guard);
}

// A freed chunk whose list link is bent to an unmapped address: the next allocation of its size
// follows the link while it holds the arena lock, and faults there.
__attribute__((noinline)) void crashInsideMallocLock()
{
    void* volatile chunk = std::malloc(kArenaChunk);
    void* volatile guard = std::malloc(kArenaChunk);
    std::free(chunk);
    static_cast<void* volatile*>(chunk)[1] = reinterpret_cast<void*>(std::strtoull("16", nullptr, 10));
    void* volatile next = std::malloc(kArenaChunk);
    std::free(next);
    std::free(guard);
}

namespace
{
// Values the compiler cannot see through.
int* runtimeNull() { return reinterpret_cast<int*>(std::strtoull("0", nullptr, 10)); }
int runtimeZero() { return int(std::strtol("0", nullptr, 10)); }

// With a second thread alive, glibc's allocator takes its arena lock on every call.
void withSecondThread(void (*crash)())
{
    static std::mutex mutex;
    static std::condition_variable never;
    std::thread sleeper([] {
        std::unique_lock lock(mutex);
        never.wait(lock, [] { return false; });
    });
    sleeper.detach();
    crash();
}

int run(const QByteArray& kind, QCoreApplication& app)
{
    if (kind == "null-write" || kind == "no-handler")
        return ExecutionMonitor::execute([] { crashByNullPointerWrite(runtimeNull()); });
    if (kind == "divide-by-zero")
        return ExecutionMonitor::execute([] { std::printf("%d\n", crashByIntegerDivision(7, runtimeZero())); });
    if (kind == "abort")
        return ExecutionMonitor::execute(&crashByAbort);
    if (kind == "double-free")
        return ExecutionMonitor::execute([] { withSecondThread(&crashByDoubleFree); });
    if (kind == "inside-malloc-lock")
        return ExecutionMonitor::execute([] { withSecondThread(&crashInsideMallocLock); });
    if (kind == "simulate")
        return ExecutionMonitor::execute(&ExecutionMonitor::simulateCrashInCurrentThread);
    if (kind == "simulate-worker")
        return ExecutionMonitor::execute([&app] {
            ExecutionMonitor::simulateCrashInWorkerThread();
            app.exec();
        });
    if (kind == "stack-overflow") {
        auto* thread = new MonitoredThread;
        thread->setStackSize(256 * 1024);
        thread->start();
        auto* worker = new QObject;
        worker->moveToThread(thread);
        QMetaObject::invokeMethod(worker, [] { std::printf("%d\n", crashByStackOverflow(runtimeZero())); });
        return app.exec();
    }
    if (kind == "descriptors-exhausted") {
        const rlimit few{64, 64};
        setrlimit(RLIMIT_NOFILE, &few);
        while (::open("/dev/null", O_RDONLY) >= 0) {
        }
        return ExecutionMonitor::execute([] { crashByNullPointerWrite(runtimeNull()); });
    }
    if (kind == "unmonitored") {
        // The handlers are installed by the main thread's execute; the other thread has no monitor.
        return ExecutionMonitor::execute([] {
            std::thread thread([] { crashByNullPointerWrite(runtimeNull()); });
            thread.join();
        });
    }
    if (kind == "fault-in-log-receiver") {
        QObject::connect(ApplicationLogger::instance(), &ApplicationLogger::logEvent,
                         [](const LogEvent& event) {
                             if (event.text() == QStringLiteral("trigger"))
                                 crashByNullPointerWrite(runtimeNull());
                         });
        return ExecutionMonitor::execute([] { qInfo().noquote() << "trigger"; });
    }
    std::fprintf(stderr, "unknown crash kind\n");
    return 2;
}
}

int main(int argc, char** argv)
{
    // A crashing child must not leave core files behind.
    const rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);

    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("crashchild"));
    QCoreApplication::setApplicationVersion(QStringLiteral("1.2.3"));
    const QByteArray kind = argc > 1 ? QByteArray(argv[1]) : QByteArray();
    if (kind != "no-handler")
        ExecutionMonitor::setCrashHandler(&CoreCrashReporter::onCrashReport);
    ApplicationLogger::instance()->setSettings(
        ApplicationLoggerSettings(true, false, LogLevel::Debug, 0, 1, false, {}, {}));
    return run(kind, app);
}
