/*
 * Builds the crash text from the fault description, thread name and call stack, hands it to the
 * crash handler or the log, and then ends the process. It runs in the faulting thread, whose
 * ThreadExceptionState tells endProcess which signal to die by. onUnhandledException does not
 * return, whatever the handler does short of blocking.
 */
#include "ExecutionMonitorImpl.h"

#include "StackWalkerImpl.h"
#include "ThreadExceptionState.h"

#include <QCoreApplication>
#include <QDebug>
#include <QThread>

#include <csignal>
#include <unistd.h>

namespace execution_monitor_impl
{
namespace
{
ExecutionMonitorImpl::CrashHandler& crashHandler()
{
    // A function-local static exists from its first use, so a handler can be set during static
    // initialization too.
    static ExecutionMonitorImpl::CrashHandler handler;
    return handler;
}

QString currentThreadName()
{
    QThread* thread = QThread::currentThread();
    const QCoreApplication* application = QCoreApplication::instance();
    // The application object's thread counts as the main one; its object name is not used.
    if (application && thread == application->thread())
        return QStringLiteral("Main Thread");
    return thread ? thread->objectName() : QString();
}

// Dies by the fault's own signal, so a parent or supervisor sees what happened and a core dump
// can be written; without a fault, exits with the low byte of STATUS_FATAL_APP_EXIT.
[[noreturn]] void endProcess()
{
    const ThreadExceptionState* state = ThreadExceptionState::find();
    const int signal = state ? state->faultSignal : 0;
    if (signal > 0) {
        struct sigaction fallback{};
        fallback.sa_handler = SIG_DFL;
        sigemptyset(&fallback.sa_mask);
        sigaction(signal, &fallback, nullptr);
        sigset_t only;
        sigemptyset(&only);
        sigaddset(&only, signal);
        // A signal is normally blocked while its handler runs, so without this step raise would
        // leave it pending and the process would reach _exit instead.
        pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
        raise(signal);
    }
    // Reached without a fault signal, or if raise returns. _exit skips exit handlers and static
    // destructors, which could fail in a damaged process.
    _exit(0x15);
}
}

ExecutionMonitorImpl::~ExecutionMonitorImpl() = default;

void ExecutionMonitorImpl::setCrashHandler(const CrashHandler& handler)
{
    crashHandler() = handler;
}

bool ExecutionMonitorImpl::hasCrashHandler()
{
    return bool(crashHandler());
}

void ExecutionMonitorImpl::onUnhandledException(const QString& exceptionText, const void* context)
{
    try {
        QString callStack;
        {
            // The block destroys the walker before the text is composed and the handler runs.
            const std::unique_ptr<StackWalkerImpl> walker = StackWalkerImpl::create(context);
            callStack = walker->callStackText(0, kMaxCallStackFrames);
        }
        QString text;
        text += QStringLiteral("Unable to continue because of a hardware or system error:\n\n");
        text += QLatin1Char('"') + exceptionText + QStringLiteral("\"\n\n");
        text += QStringLiteral("Thread: ") + currentThreadName() + QStringLiteral("\n\n");
        text += QStringLiteral("Call stack:\n") + callStack + QStringLiteral("\n\n");
        text += QStringLiteral("Sorry, but this error is unrecoverable, application will be closed.");

        if (const CrashHandler& handler = crashHandler())
            handler(text);
        else
            qCritical() << text;
    } catch (...) {
        // The process ends below whatever failed on the way.
    }
    // Placed after the try block, so the process still ends by the fault's signal when the stack
    // walk or the handler throws.
    endProcess();
}
}
