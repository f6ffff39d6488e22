#pragma once

// The first part of a crash report, written from the fault handler with system calls only (no
// allocation, no locks, no Qt), so that it reaches the disk even when the fault left the
// allocator's lock held: signal, si_code, fault address, exception text, thread, the raw
// instruction addresses of the stack and the executable mappings that place them in modules.
// The full, symbolised report is appended to the same file afterwards, when it can be built.

#include <csignal>

namespace execution_monitor_impl
{
class MinimalCrashReport
{
public:
    static constexpr int kMaxAddresses = 150;

    // Creates the calling thread's pending report file (CrashReportFolder) and writes the minimal
    // report into it. Nothing when no folder is prepared or no file can be created.
    // Async-signal-safe.
    static void write(int signal, const siginfo_t* info, const void* context, const char* exceptionText);

    // Runs the stack walk once, so that the walker's lazy set-up never happens inside a fault handler.
    static void warmUp();
};
}
