#include "CrashWatchdog.h"

#include <atomic>
#include <csignal>
#include <unistd.h>

namespace execution_monitor_impl
{
namespace
{
std::atomic<int> faultSignal{0};

// Runs on whichever thread takes SIGALRM: a default-action fault signal ends the whole process
// from any thread, and the faulting thread itself has its fault signals blocked.
void expire(int)
{
    const int signal = faultSignal.load();
    struct sigaction fallback{};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    sigaction(signal, &fallback, nullptr);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal);
    pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
    raise(signal);
    _exit(128 + signal);
}
}

void CrashWatchdog::arm(int signal)
{
    int expected = 0;
    faultSignal.compare_exchange_strong(expected, signal);
    struct sigaction action{};
    action.sa_handler = &expire;
    action.sa_flags = SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    sigaction(SIGALRM, &action, nullptr);
    alarm(kSeconds);
}
}
