/*
 * Keeps the one process-wide interval table, built with its defaults on first use.
 */
#include "TcpIntervals.h"

namespace
{
TcpIntervals& table()
{
    static TcpIntervals intervals;
    return intervals;
}
}

const TcpIntervals& TcpIntervals::current()
{
    return table();
}

void TcpIntervals::setForTesting(const TcpIntervals& intervals)
{
    table() = intervals;
}
