/*
 * Walks a stack with libunwind in two ways. walk() has DebugInfoLibrary describe each frame and
 * collects the results in a Qt list, so it may allocate; addresses() only stores program counters
 * in the caller's array, which suits a fault handler. Both start from a signal's context or their
 * own registers, and end at a zero program counter, a failed step or the limit.
 */
#include "StackWalkerImplLinux.h"

#include "DebugInfoLibrary.h"

#define UNW_LOCAL_ONLY
#include <libunwind.h>

#include <cstring>

namespace execution_monitor_impl
{
StackWalkerImplLinux::StackWalkerImplLinux(const void* context)
{
    if (context) {
        std::memcpy(&m_context, context, sizeof m_context);
        m_hasContext = true;
    }
}

// Kept out of line so that, walking its own stack, the walker's frames are the first ones.
__attribute__((noinline)) QList<StackFrame> StackWalkerImplLinux::walk(int skip, int maxFrames)
{
    // Skipped frames count towards maxFrames: walk(2, 10) returns at most 8.
    if (maxFrames <= 0 || skip >= maxFrames)
        return {};
    unw_context_t context;
    int flags = 0;
    if (m_hasContext) {
        std::memcpy(&context, &m_context, sizeof context);
        // Tells libunwind that the saved address is the interrupted instruction itself, not a
        // return address.
        flags = UNW_INIT_SIGNAL_FRAME;
    } else if (unw_getcontext(&context) != 0) {
        return {};
    }
    unw_cursor_t cursor;
    if (unw_init_local2(&cursor, &context, flags) != 0)
        return {};

    DebugInfoLibrary& library = DebugInfoLibrary::instance();
    QList<StackFrame> frames;
    // The faulting instruction is exact; every later address is a return address, one past the
    // call that belongs to its frame.
    bool exactAddress = m_hasContext;
    for (int step = 0; step < maxFrames; ++step) {
        unw_word_t pc = 0;
        if (unw_get_reg(&cursor, UNW_REG_IP, &pc) != 0 || pc == 0)
            break;
        // Without the step back, a call that ends its function would be looked up in whatever
        // follows it.
        if (step >= skip)
            frames.append(library.describe(pc, exactAddress ? pc : pc - 1));
        // Applies to the next frame: code interrupted by a signal made no call, so its address is
        // exact too.
        exactAddress = unw_is_signal_frame(&cursor) > 0;
        if (unw_step(&cursor) <= 0)
            break;
    }
    return frames;
}

__attribute__((noinline)) int StackWalkerImplLinux::addresses(const void* context, quint64* out, int maxFrames)
{
    unw_context_t own;
    int flags = 0;
    if (context) {
        std::memcpy(&own, context, sizeof own);
        flags = UNW_INIT_SIGNAL_FRAME;
    } else if (unw_getcontext(&own) != 0) {
        return 0;
    }
    unw_cursor_t cursor;
    if (unw_init_local2(&cursor, &own, flags) != 0)
        return 0;
    int count = 0;
    while (count < maxFrames) {
        unw_word_t pc = 0;
        if (unw_get_reg(&cursor, UNW_REG_IP, &pc) != 0 || pc == 0)
            break;
        out[count++] = pc;
        if (unw_step(&cursor) <= 0)
            break;
    }
    return count;
}
}
