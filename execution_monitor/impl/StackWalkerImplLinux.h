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

    // The instruction addresses of the stack of `context` (a ucontext_t; the caller's own stack
    // when null), innermost first, at most `maxFrames` of them; no names. Async-signal-safe once
    // a first call has run (libunwind sets itself up on it), so the crash path calls it at start-up.
    static int addresses(const void* context, quint64* out, int maxFrames);

private:
    bool m_hasContext = false;
    ucontext_t m_context{};
};
}
