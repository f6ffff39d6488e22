/*
 * Connects a monitor to the worker that samples its path. Samples arrive queued on the monitor's
 * thread, where the slot stores them before emitting changed, so a handler already reads the new
 * record.
 */
#include "DiskUseInfoMonitorImpl.h"

#include "DiskUseInfoWorker.h"

#include <QDir>

DiskUseInfoMonitor::DiskUseInfoMonitor(const QString& path, QObject* parent)
    : QObject(parent), m_path(QDir::toNativeSeparators(path))
{
}

DiskUseInfoMonitor* DiskUseInfoMonitor::create(const QString& path, QObject* parent)
{
    return new system_info_kit_impl::DiskUseInfoMonitorImpl(path, parent);
}

namespace system_info_kit_impl
{

DiskUseInfoMonitorImpl::DiskUseInfoMonitorImpl(const QString& path, QObject* parent) : DiskUseInfoMonitor(path, parent)
{
    // Uses the stored path, with separators converted, not the parameter that hides it: workers
    // are matched by exact string.
    DiskUseInfoWorker* worker = DiskUseInfoWorker::instance(this->path());
    connect(worker, &DiskUseInfoWorker::diskUseInfoChanged, this, &DiskUseInfoMonitorImpl::onDiskUseInfoChanged);
    worker->followListener(this);
}

void DiskUseInfoMonitorImpl::onDiskUseInfoChanged(const DiskUseInfo& info)
{
    m_info = info;
    Q_EMIT changed();
}

} // namespace system_info_kit_impl

#include "moc_DiskUseInfoMonitorImpl.cpp"
