#pragma once

// Physical memory of the machine and the resident set of this process, in bytes, read when
// asked. A copyable value; null (all 0) when the figures cannot be read. Any thread.

#include <QtGlobal>

struct RamUseInfo
{
    bool isNull = true;
    qint64 totalBytes = 0;
    qint64 availableBytes = 0;
    qint64 processWorkingSetBytes = 0;

    static RamUseInfo current();
};
