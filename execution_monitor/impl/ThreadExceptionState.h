#pragma once

// What one thread needs to turn a fault into a crash report: its active monitor, an alternate
// signal stack (so a thread that used up its own stack can still report), the bounds of its own
// stack, and the fault being handled. Created by the thread's first ExecutionMonitor::execute,
// which also installs the process's fault handlers; destroyed when the thread ends. Only its
// own thread touches it; the fault handler reads it through find(), which never allocates.

#include <QtGlobal>

#include <csignal>
#include <memory>

namespace execution_monitor_impl
{
class ExecutionMonitorImplLinux;

class ThreadExceptionState
{
public:
    // The calling thread's state, created on first use.
    static ThreadExceptionState& current();
    // The calling thread's state, or null before its first execute. Safe in a signal handler.
    static ThreadExceptionState* find();

    ~ThreadExceptionState();
    Q_DISABLE_COPY_MOVE(ThreadExceptionState)

    // The thread's own monitor, made by its first execute; kept until the thread ends.
    ExecutionMonitorImplLinux& ownMonitor();

    ExecutionMonitorImplLinux* activeMonitor = nullptr;
    // The fault being handled in this thread; set only while the fault handler runs.
    int faultSignal = 0;

    // Whether a fault at `address` lies on the guard region below this thread's stack.
    bool isOnStackGuard(quintptr address) const;

private:
    ThreadExceptionState();

    std::unique_ptr<ExecutionMonitorImplLinux> m_ownMonitor;
    void* m_altStack = nullptr;
    size_t m_altStackSize = 0;
    stack_t m_previousAltStack{};
    quintptr m_stackLow = 0;
    size_t m_guardSize = 0;
};
}
