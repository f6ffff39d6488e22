/*
 * Carries samples from the shared worker to one monitor. The worker emits on its sampling thread
 * and the slot runs on the monitor's own thread, so m_info needs no lock.
 */
#include "CpuUseInfoMonitorImpl.h"

#include "CpuUseInfoWorker.h"


CpuUseInfoMonitor* CpuUseInfoMonitor::create(QObject* parent)
{
    return new system_info_kit_impl::CpuUseInfoMonitorImpl(parent);
}

namespace system_info_kit_impl
{

CpuUseInfoMonitorImpl::CpuUseInfoMonitorImpl(QObject* parent) : CpuUseInfoMonitor(parent)
{
    CpuUseInfoWorker* worker = CpuUseInfoWorker::instance();
    connect(worker, &CpuUseInfoWorker::cpuUseInfoChanged, this, &CpuUseInfoMonitorImpl::onCpuUseInfoChanged);
    // Must follow the connect: the thread starts only if it finds a listener.
    worker->followListener(this);
}

void CpuUseInfoMonitorImpl::onCpuUseInfoChanged(const CpuUseInfo& info)
{
    m_info = info;
    Q_EMIT changed();
}

} // namespace system_info_kit_impl

#include "moc_CpuUseInfoMonitorImpl.cpp"
