#pragma once

// The stack walker of Linux: libunwind steps through the frames (from a signal's context, across
// the signal frame, or from the caller's own registers), DebugInfoLibrary names each frame.

#include <execution_monitor/impl/StackWalkerImpl.h>

#include <ucontext.h>

namespace execution_monitor_impl
{
class StackWalkerImplLinux final : public StackWalkerImpl
{
public:
    explicit StackWalkerImplLinux(const void* context);

    QList<StackFrame> walk(int skip, int maxFrames) override;

private:
    bool m_hasContext = false;
    ucontext_t m_context{};
};
}
