#pragma once

// Runs code under crash capture. Inside execute, a thrown value that escapes is logged and
// swallowed; a fault (bad memory access, division by zero, stack overflow, abort and the like)
// becomes a crash text with the fault, the thread and the call stack, which goes to the crash
// handler; then the process dies by the fault's signal. Threads that never call execute keep
// the default course of a fault.
//
// A fault may leave locks held that building the crash text needs (the allocator's, after heap
// corruption). So, with a crash handler set, the fault handler first writes a minimal report with
// system calls only into a new file of the prepared CrashReportFolder (the logger prepares its
// crash-report folder), and the full report is appended to that file; and a watchdog ends the
// process by the fault's signal when the report takes longer than a few seconds.
//
// execute may be called on any thread, also nested; setCrashHandler only at start, before
// other threads run.

#include <QString>

#include <functional>

class ExecutionMonitor
{
public:
    // 0 when `fn` returned, 1 when a thrown value escaped it. A thread's first call prepares the
    // thread (an alternate signal stack); later calls reuse it.
    static int execute(const std::function<void()>& fn);

    // Receives the crash text in the faulting thread, inside a signal handler: it must not wait
    // for locks that the faulting code may hold. An empty handler logs the text as a critical
    // message instead (and no crash report is written).
    static void setCrashHandler(const std::function<void(const QString& crashText)>& handler);

    // A bad memory read in the calling thread.
    static void simulateCrashInCurrentThread();
    // The same, in a new monitored thread named "ExecutionMonitorCrashSimulatorWorkerThread";
    // returns at once.
    static void simulateCrashInWorkerThread();
};
