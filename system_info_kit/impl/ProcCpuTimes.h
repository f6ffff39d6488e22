#pragma once

// Reads CPU time counters from /proc (or a stand-in root in tests), in clock ticks. Parses text
// the kernel writes; a file that cannot be read or parsed is logged with its path and gives false.

#include <QString>

namespace system_info_kit_impl
{

struct SystemCpuTimes
{
    quint64 idle = 0; // idle + iowait
    quint64 all = 0;  // every field of the "cpu" line
};

// The first line of <root>/stat.
bool readSystemCpuTimes(const QString& procRoot, SystemCpuTimes* times);
// utime + stime of a <root>/.../stat file of a process or a thread.
bool readTaskCpuTime(const QString& statPath, quint64* ticks);

// Parsers of the two file forms, for the readers and the tests.
bool parseSystemCpuLine(const QByteArray& statText, SystemCpuTimes* times);
bool parseTaskStat(const QByteArray& statText, quint64* ticks);

} // namespace system_info_kit_impl
