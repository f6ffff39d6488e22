/*
 * Passes each query to its reader in system_info_impl with ProcRoot as the root, keeping no state
 * between calls.
 */
#include <qtaux_core/misc/SystemInfo.h>

#include <qtaux_core/misc/SystemInfoImpl.h>

CpuNameResult SystemInfo::cpuName()
{
    return system_info_impl::readCpuName(system_info_impl::ProcRoot);
}

ProcessListResult SystemInfo::processList()
{
    return system_info_impl::readProcessList(system_info_impl::ProcRoot);
}

MemoryInfoResult SystemInfo::memoryInfo()
{
    return system_info_impl::readMemoryInfo(system_info_impl::ProcRoot);
}
