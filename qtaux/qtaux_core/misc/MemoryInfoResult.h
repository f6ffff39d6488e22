#pragma once

// Memory figures of the machine and of the running process, in bytes. A copyable value; null
// (all zero) when they cannot be read. Both programs report it.

#include <QtGlobal>

struct MemoryInfoResult
{
    bool m_isNull = true;
    quint64 m_totalPhysicalBytes = 0;
    quint64 m_availablePhysicalBytes = 0;
    // The process's resident set (what Windows calls its working set).
    quint64 m_processWorkingSetBytes = 0;

    MemoryInfoResult() = default;
    MemoryInfoResult(quint64 totalPhysicalBytes, quint64 availablePhysicalBytes, quint64 processWorkingSetBytes)
        : m_isNull(false),
          m_totalPhysicalBytes(totalPhysicalBytes),
          m_availablePhysicalBytes(availablePhysicalBytes),
          m_processWorkingSetBytes(processWorkingSetBytes)
    {
    }
};
