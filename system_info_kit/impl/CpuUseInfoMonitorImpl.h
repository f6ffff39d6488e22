/*
 * Holds a monitor's copy of the last delivered sample, so reading it neither touches /proc nor
 * waits for the sampling thread.
 */
#pragma once

#include <system_info_kit/CpuUseInfoMonitor.h>

namespace system_info_kit_impl
{

class CpuUseInfoMonitorImpl : public CpuUseInfoMonitor
{
    Q_OBJECT

public:
    explicit CpuUseInfoMonitorImpl(QObject* parent);

    CpuUseInfo cpuUseInfo() const override { return m_info; }

private:
    void onCpuUseInfoChanged(const CpuUseInfo& info);

    CpuUseInfo m_info;
};

} // namespace system_info_kit_impl
