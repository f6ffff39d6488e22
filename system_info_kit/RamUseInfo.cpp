/*
 * Copies the system-facts figures into a RamUseInfo as qint64; a null reading returns the default
 * record, so callers must check isNull before using the zeros.
 */
#include "RamUseInfo.h"

#include <qtaux_core/misc/SystemInfo.h>

RamUseInfo RamUseInfo::current()
{
    // The system-facts reader logs the file it failed on.
    const MemoryInfoResult memory = SystemInfo::memoryInfo();
    RamUseInfo info;
    if (memory.m_isNull)
        return info;
    info.isNull = false;
    info.totalBytes = qint64(memory.m_totalPhysicalBytes);
    info.availableBytes = qint64(memory.m_availablePhysicalBytes);
    info.processWorkingSetBytes = qint64(memory.m_processWorkingSetBytes);
    return info;
}
