#pragma once

// A thread that takes one sample at once and then one a second until interruption is requested;
// the wait between samples ends early on a stop, so stopping never waits out the second. The
// loop runs under crash capture. Owned and stopped on the main thread.

#include <QThread>

#include <condition_variable>
#include <mutex>

namespace system_info_kit_impl
{

class SamplingThread : public QThread
{
    Q_OBJECT

public:
    using QThread::QThread;

    // Interrupts, waits up to 2000 ms, then terminates a thread that did not react.
    void stopWorkerThread();

    // Starts the thread while its signal has a listener and stops it when none is left.
    virtual void updateRunningState() = 0;
    // Called by a monitor that has just connected to the signal: runs the thread now, and looks
    // again on the turn after the monitor is gone (its connection ends only after `destroyed`).
    void followListener(QObject* monitor);

protected:
    virtual void sample() = 0;

private:
    void run() override;

    std::mutex m_mutex;
    std::condition_variable m_wakeUp;
};

} // namespace system_info_kit_impl
