/*
 * Holds a monitor's copy of the last delivered disk sample; a null one replaces the earlier
 * figures when the path disappears.
 */
#pragma once

#include <system_info_kit/DiskUseInfoMonitor.h>

namespace system_info_kit_impl
{

class DiskUseInfoMonitorImpl : public DiskUseInfoMonitor
{
    Q_OBJECT

public:
    DiskUseInfoMonitorImpl(const QString& path, QObject* parent);

    DiskUseInfo diskUseInfo() const override { return m_info; }

private:
    void onDiskUseInfoChanged(const DiskUseInfo& info);

    DiskUseInfo m_info;
};

} // namespace system_info_kit_impl
