#pragma once

// System facts for crash reports and status lines: processor name, running processes and memory
// figures. Every call asks the system again (nothing is cached) and never throws; a failing query
// gives a null result. Callable from any thread.

#include <qtaux_core/misc/CpuNameResult.h>
#include <qtaux_core/misc/MemoryInfoResult.h>
#include <qtaux_core/misc/ProcessListResult.h>

class SystemInfo
{
public:
    SystemInfo() = delete;

    static CpuNameResult cpuName();
    static ProcessListResult processList();
    static MemoryInfoResult memoryInfo();
};
