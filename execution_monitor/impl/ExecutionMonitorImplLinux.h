#pragma once

// A thread's monitor on Linux: while it is the thread's active monitor, a fault in the thread
// becomes a crash report instead of the default action. Lives in and is used by one thread only.

#include <execution_monitor/impl/ExecutionMonitorImpl.h>

namespace execution_monitor_impl
{
class ThreadExceptionState;

class ExecutionMonitorImplLinux final : public ExecutionMonitorImpl
{
public:
    // Becomes the active monitor of `state`'s thread, keeping the one that was active before.
    explicit ExecutionMonitorImplLinux(ThreadExceptionState& state);
    // Puts the previous monitor back.
    ~ExecutionMonitorImplLinux() override;
    Q_DISABLE_COPY_MOVE(ExecutionMonitorImplLinux)

private:
    ThreadExceptionState& m_state;
    ExecutionMonitorImplLinux* m_previous;
};
}
