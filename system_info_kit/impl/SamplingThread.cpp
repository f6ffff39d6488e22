/*
 * Runs the sampling loop and its stop handshake. The mutex guards only the interruption flag
 * against the wait, never a sample in progress, so a stop request takes effect once the current
 * sample() returns.
 */
#include "SamplingThread.h"

#include <execution_monitor/ExecutionMonitor.h>

#include <QDebug>
#include <QTimer>

namespace system_info_kit_impl
{

void SamplingThread::stopWorkerThread()
{
    {
        // Without the lock, the request could fall between the loop's check and its wait, and the
        // wake-up would be lost. It is released before wait() so that the loop can take it and
        // leave.
        std::lock_guard lock(m_mutex);
        requestInterruption();
    }
    m_wakeUp.notify_all();
    if (wait(QDeadlineTimer(2000)))
        return;
    qCritical() << "Can't normally exit thread. Terminating...";
    terminate();
    wait(QDeadlineTimer(100));
}

void SamplingThread::followListener(QObject* monitor)
{
    connect(monitor, &QObject::destroyed, this, [this] { QTimer::singleShot(0, this, [this] { updateRunningState(); }); });
    updateRunningState();
}

void SamplingThread::run()
{
    ExecutionMonitor::execute([this] {
        while (!isInterruptionRequested()) {
            sample();
            // Taken after the sample, so a slow one never blocks the stopping thread. The second
            // counts from the sample's end.
            std::unique_lock lock(m_mutex);
            m_wakeUp.wait_for(lock, std::chrono::milliseconds(1000), [this] { return isInterruptionRequested(); });
        }
    });
}

} // namespace system_info_kit_impl

#include "moc_SamplingThread.cpp"
