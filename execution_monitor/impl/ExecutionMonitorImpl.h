#pragma once

// The base of a thread's monitor, and the crash path shared by every platform: compose the
// crash text, hand it to the crash handler, end the process.

#include <QString>

#include <functional>

namespace execution_monitor_impl
{
class ExecutionMonitorImpl
{
public:
    using CrashHandler = std::function<void(const QString& crashText)>;

    virtual ~ExecutionMonitorImpl();

    // Composes the crash text of a fault in the calling thread (its call stack from `context`,
    // a ucontext_t, or from here when null), delivers it and ends the process. Never returns.
    [[noreturn]] static void onUnhandledException(const QString& exceptionText, const void* context);

    // Read without a lock by the crash path: set it before monitored threads start.
    static void setCrashHandler(const CrashHandler& handler);
    // Whether a crash handler is set. Async-signal-safe.
    static bool hasCrashHandler();

    static constexpr int kMaxCallStackFrames = 150;

protected:
    ExecutionMonitorImpl() = default;
};
}
