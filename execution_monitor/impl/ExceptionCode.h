#pragma once

// The exception codes of a crash report and their texts, and how a fault signal maps onto them.
// Pure functions over constant tables: safe on any thread and inside a signal handler.

#include <QtGlobal>

#include <csignal>

namespace execution_monitor_impl
{
class ExceptionCode
{
public:
    static constexpr quint32 kAccessViolation = 0xC0000005;
    static constexpr quint32 kStackOverflow = 0xC00000FD;
    static constexpr quint32 kUnknown = 0;

    // The code of a fault: `signal` with its `si_code`; a SIGSEGV on the thread's stack guard
    // counts as a stack overflow. kUnknown when no code fits (SIGABRT, for one).
    static quint32 fromSignal(int signal, int siCode, bool onStackGuard);

    // The text of a code, "Unknown exception." for any code outside the table.
    static const char* text(quint32 code);
};
}
