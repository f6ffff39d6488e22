#pragma once

// Turns fault signals (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGABRT) into crash reports in
// threads that run under a monitor. The handlers are process-wide and run on the faulting
// thread's alternate stack; in a thread without an active monitor the fault takes the course it
// would have taken without them.

namespace execution_monitor_impl
{
class SignalTranslator
{
public:
    // Installs the handlers once per process; later calls do nothing. Thread-safe.
    static void install();
};
}
