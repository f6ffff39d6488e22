/*
 * Turns the tick counters of /proc into percentages, each measured against the counters stored by
 * the last successful sample. While the signal has a listener, the loop of the base class calls
 * sample(), which emits the result, null ones included. The stored counters survive a stop, so the
 * first sample after a restart covers the whole pause.
 */
#include "CpuUseInfoWorker.h"

#include "ProcCpuTimes.h"

#include <QCoreApplication>
#include <QMetaMethod>

#include <unistd.h>

namespace system_info_kit_impl
{

namespace
{
CpuUseInfoWorker* g_instance = nullptr;

void deleteInstance()
{
    delete g_instance;
    g_instance = nullptr;
}
} // namespace

CpuUseInfoWorker* CpuUseInfoWorker::instance()
{
    if (!g_instance) {
        qRegisterMetaType<CpuUseInfo>("CpuUseInfo");
        g_instance = new CpuUseInfoWorker;
        // The worker has no parent; this deletes it when the application object is destroyed.
        qAddPostRoutine(deleteInstance);
    }
    return g_instance;
}

CpuUseInfoWorker::~CpuUseInfoWorker()
{
    // Must happen in this destructor: the loop calls sample(), which no longer exists once the
    // base destructor runs.
    if (isRunning())
        stopWorkerThread();
}

void CpuUseInfoWorker::updateRunningState()
{
    const bool listened = isSignalConnected(QMetaMethod::fromSignal(&CpuUseInfoWorker::cpuUseInfoChanged));
    if (listened && !isRunning())
        start(QThread::LowestPriority);
    else if (!listened && isRunning())
        stopWorkerThread();
}

CpuUseInfo CpuUseInfoWorker::sampleFrom(const QString& procRoot, qint64 mainThreadId)
{
    SystemCpuTimes system;
    quint64 process = 0;
    quint64 thread = 0;
    // The main thread's id is the process id.
    const QString threadStat = procRoot + QLatin1String("/self/task/") + QString::number(mainThreadId) + QLatin1String("/stat");
    if (!readSystemCpuTimes(procRoot, &system) || !readTaskCpuTime(procRoot + QLatin1String("/self/stat"), &process)
        || !readTaskCpuTime(threadStat, &thread))
        return CpuUseInfo();

    // Tick units cancel out in the ratios. With all +400, idle +300, process +40 and main thread
    // +10, the result is 25 %, 10 % and 25 %.
    const double systemDelta = double(system.all - m_previousSystemAll);
    const double idleDelta = double(system.idle - m_previousSystemIdle);
    const double processDelta = double(process - m_previousProcess);
    const double threadDelta = double(thread - m_previousThread);
    m_previousSystemAll = system.all;
    m_previousSystemIdle = system.idle;
    m_previousProcess = process;
    m_previousThread = thread;

    const double total = systemDelta > 0 ? (1.0 - idleDelta / systemDelta) * 100.0 : 0.0;
    const double processShare = processDelta > 0 && systemDelta > 0 ? processDelta / systemDelta * 100.0 : 0.0;
    const double threadShare = threadDelta > 0 && processDelta > 0 ? threadDelta / processDelta * 100.0 : 0.0;
    return CpuUseInfo(total, processShare, threadShare);
}

void CpuUseInfoWorker::sample()
{
    Q_EMIT cpuUseInfoChanged(sampleFrom(QStringLiteral("/proc"), qint64(::getpid())));
}

} // namespace system_info_kit_impl

#include "moc_CpuUseInfoWorker.cpp"
