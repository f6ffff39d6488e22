#pragma once

// The one CPU sampling thread of the process: made on first use, without parent, and destroyed
// at process exit. It runs only while a monitor listens to `cpuUseInfoChanged`. Its counters are
// touched by its own thread only; `updateRunningState` is called on the main thread.

#include <system_info_kit/CpuUseInfo.h>
#include <system_info_kit/impl/SamplingThread.h>

namespace system_info_kit_impl
{

class CpuUseInfoWorker : public SamplingThread
{
    Q_OBJECT

public:
    static CpuUseInfoWorker* instance();
    ~CpuUseInfoWorker() override;

    // Starts the thread (lowest priority) while it has a listener, stops it when it has none.
    void updateRunningState() override;

    // One sample from the counters of <procRoot>; the previous counters move only on success.
    CpuUseInfo sampleFrom(const QString& procRoot, qint64 mainThreadId);

Q_SIGNALS:
    void cpuUseInfoChanged(const CpuUseInfo& info);

protected:
    void sample() override;

private:
    CpuUseInfoWorker() = default;

    quint64 m_previousSystemAll = 0;
    quint64 m_previousSystemIdle = 0;
    quint64 m_previousProcess = 0;
    quint64 m_previousThread = 0;
};

} // namespace system_info_kit_impl
