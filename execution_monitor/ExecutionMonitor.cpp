/*
 * Runs a function with the calling thread prepared for faults and turns escaping exceptions into a
 * logged message and the result 1. Faults arrive as signals, so they do not reach the catch
 * clauses here. The simulate methods cause such a fault, in the worker's case through execute in a
 * new thread.
 */
#include "ExecutionMonitor.h"

#include "impl/ExecutionMonitorImpl.h"
#include "impl/ThreadExceptionState.h"

#include <QDebug>
#include <QThread>

#include <cxxabi.h>
#include <exception>

namespace
{
class ExecutionMonitorCrashSimulatorWorkerThread : public QThread
{
protected:
    void run() override { ExecutionMonitor::execute(&ExecutionMonitor::simulateCrashInCurrentThread); }
};

struct Record
{
    void* first;
    void* second;
    void* third;
};
}

int ExecutionMonitor::execute(const std::function<void()>& fn)
{
    // Comes before `fn`, so that a fault in its first statement is already covered.
    execution_monitor_impl::ThreadExceptionState::current().ownMonitor();
    try {
        fn();
        return 0;
    } catch (const abi::__forced_unwind&) {
        // Thread cancellation unwinds through here and must go on.
        throw;
    } catch (const std::exception& e) {
        qCritical() << "std::exception: " << e.what();
    } catch (...) {
        qCritical() << "Unexpected exception";
    }
    return 1;
}

void ExecutionMonitor::setCrashHandler(const std::function<void(const QString&)>& handler)
{
    execution_monitor_impl::ExecutionMonitorImpl::setCrashHandler(handler);
}

void ExecutionMonitor::simulateCrashInCurrentThread()
{
    // The address comes from a run-time parse, so the compiler cannot see the null pointer.
    const auto* record = reinterpret_cast<const Record*>(quintptr(QStringLiteral("0").toULongLong()));
    // The volatile read cannot be optimized away. `third` lies two pointers in, so on a 64-bit
    // system address 16 is read.
    qDebug() << QString::number(quintptr(*static_cast<void* const volatile*>(&record->third)));
}

void ExecutionMonitor::simulateCrashInWorkerThread()
{
    auto* thread = new ExecutionMonitorCrashSimulatorWorkerThread;
    thread->setObjectName(QStringLiteral("ExecutionMonitorCrashSimulatorWorkerThread"));
    thread->start(QThread::InheritPriority);
}
