#pragma once

// The processor's name as the system reports it. A copyable value; null when it cannot be read.

#include <QString>

struct CpuNameResult
{
    bool m_isNull = true;
    QString m_cpuName;
    // Whether the process runs under binary translation of another processor architecture; this
    // implementation never detects one.
    bool m_processBinaryTranslated = false;

    CpuNameResult() = default;
    CpuNameResult(const QString& cpuName, bool processBinaryTranslated)
        : m_isNull(false), m_cpuName(cpuName), m_processBinaryTranslated(processBinaryTranslated)
    {
    }
};
