#include "CpuUseInfoMonitorImpl.h"

#include "CpuUseInfoWorker.h"

#include <QTimer>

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
    // The connection is gone only after `destroyed`: look again on the next turn.
    connect(this, &QObject::destroyed, worker, [worker] {
        QTimer::singleShot(0, worker, [worker] { worker->updateRunningState(); });
    });
    worker->updateRunningState();
}

void CpuUseInfoMonitorImpl::onCpuUseInfoChanged(const CpuUseInfo& info)
{
    m_info = info;
    Q_EMIT changed();
}

} // namespace system_info_kit_impl
