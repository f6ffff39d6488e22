#pragma once

// One CPU sample, in percent: the whole machine, this process (of the machine), and the
// process's main thread (of the process's own CPU time, so it can reach 100 on an idle machine).
// A copyable value; the default is the null sample with every figure 0.

#include <QMetaType>

struct CpuUseInfo
{
    bool isNull = true;
    double totalCpuUsageInPercents = 0;
    double cpuUsageByCurrentProcessInPercents = 0;
    double cpuUsageByMainThreadInPercents = 0;

    CpuUseInfo() = default;
    CpuUseInfo(double total, double process, double mainThread)
        : isNull(false),
          totalCpuUsageInPercents(total),
          cpuUsageByCurrentProcessInPercents(process),
          cpuUsageByMainThreadInPercents(mainThread)
    {
    }
};

Q_DECLARE_METATYPE(CpuUseInfo)
