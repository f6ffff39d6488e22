#pragma once

// The readers behind SystemInfo, over a /proc tree given by its root folder, so that tests can
// feed them missing and garbled files. Each reads the files afresh on every call.

#include <qtaux_core/misc/CpuNameResult.h>
#include <qtaux_core/misc/MemoryInfoResult.h>
#include <qtaux_core/misc/ProcessListResult.h>

#include <QString>

namespace system_info_impl
{
inline const char* const ProcRoot = "/proc";

// The first "model name" of <root>/cpuinfo; null, and nothing logged, when there is none.
CpuNameResult readCpuName(const QString& procRoot);

// The OS name and <root>/<pid>/comm of every numeric entry in directory order; a process that
// ends while it is read is left out. A root that cannot be listed is logged and gives null.
ProcessListResult readProcessList(const QString& procRoot);

// MemTotal and MemAvailable of <root>/meminfo and VmRSS of <root>/self/status, in bytes. A file
// that cannot be read or lacks a figure is logged and gives null.
MemoryInfoResult readMemoryInfo(const QString& procRoot);
}
