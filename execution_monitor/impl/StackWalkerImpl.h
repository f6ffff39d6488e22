#pragma once

// Turns a processor context into the frames of its call stack. A walker is used by one thread
// at a time; several walkers may run at once (the debug-information lookups are serialised).

#include <execution_monitor/StackFrame.h>

#include <QList>

#include <memory>

namespace execution_monitor_impl
{
class StackWalkerImpl
{
public:
    virtual ~StackWalkerImpl();

    // The frames of the held context's stack, innermost first, without the first `skip`;
    // at most `maxFrames` walk steps are made. Empty when the walk cannot start.
    virtual QList<StackFrame> walk(int skip, int maxFrames) = 0;

    // The frames' texts joined with "\n", no line end after the last one.
    QString callStackText(int skip, int maxFrames);

    // A walker over a copy of `context` (a ucontext_t, as a signal handler gets it); without one
    // it walks the calling thread's own stack from the call of walk().
    static std::unique_ptr<StackWalkerImpl> create(const void* context = nullptr);
};
}
