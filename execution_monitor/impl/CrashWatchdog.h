#pragma once

// Bounds the time a crash report may take. A fault can leave locks held that the report needs
// (the allocator's, after heap corruption), so a report may block for ever; the watchdog makes
// such a process still die by its fault's signal, with whatever of the report was written.
// Process-wide; armed from a fault handler, which must do nothing before it.

namespace execution_monitor_impl
{
class CrashWatchdog
{
public:
    // Time a report is given before the process is ended by the watchdog.
    static constexpr unsigned kSeconds = 5;

    // Arms the watchdog for a fault by `signal`: when the report is not done in kSeconds, the
    // process dies by `signal` with its default action. Async-signal-safe.
    static void arm(int signal);
};
}
