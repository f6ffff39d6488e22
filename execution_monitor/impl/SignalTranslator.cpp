#include "SignalTranslator.h"

#include "CrashWatchdog.h"
#include "ExceptionCode.h"
#include "ExecutionMonitorImpl.h"
#include "MinimalCrashReport.h"
#include "ThreadExceptionState.h"

#include <QString>

#include <array>
#include <csignal>
#include <mutex>

namespace execution_monitor_impl
{
namespace
{
constexpr std::array<int, 6> kFaultSignals{SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGABRT};

struct sigaction previousActions[kFaultSignals.size()];

const struct sigaction* previousActionOf(int signal)
{
    for (size_t i = 0; i < kFaultSignals.size(); ++i) {
        if (kFaultSignals[i] == signal)
            return &previousActions[i];
    }
    return nullptr;
}

// Hands the signal to whatever was installed before us (normally the default action).
void passOn(int signal)
{
    if (const struct sigaction* previous = previousActionOf(signal))
        sigaction(signal, previous, nullptr);
    // A fault comes back when the instruction runs again; a sent signal or a trap would not.
    raise(signal);
}

void translate(int signal, siginfo_t* info, void* context)
{
    ThreadExceptionState* state = ThreadExceptionState::find();
    // A second fault while this thread reports one: no second report.
    if (!state || !state->activeMonitor || state->faultSignal != 0) {
        passOn(signal);
        return;
    }
    // First, before anything that could block: a report that hangs still ends the process.
    CrashWatchdog::arm(signal);
    state->faultSignal = signal;
    const bool onStackGuard = signal == SIGSEGV && state->isOnStackGuard(quintptr(info->si_addr));
    const quint32 code = ExceptionCode::fromSignal(signal, info->si_code, onStackGuard);
    // The full report allocates, which blocks for ever when the fault left the allocator locked;
    // what can be written without allocating goes to the file first.
    if (ExecutionMonitorImpl::hasCrashHandler())
        MinimalCrashReport::write(signal, info, context, ExceptionCode::text(code));
    ExecutionMonitorImpl::onUnhandledException(QString::fromLatin1(ExceptionCode::text(code)), context);
}

void installOnce()
{
    MinimalCrashReport::warmUp();
    struct sigaction action{};
    action.sa_sigaction = &translate;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    // A fault of another kind inside the report kills the process instead of nesting.
    sigemptyset(&action.sa_mask);
    for (int signal : kFaultSignals)
        sigaddset(&action.sa_mask, signal);
    for (size_t i = 0; i < kFaultSignals.size(); ++i)
        sigaction(kFaultSignals[i], &action, &previousActions[i]);
}
}

void SignalTranslator::install()
{
    static std::once_flag once;
    std::call_once(once, installOnce);
}
}
