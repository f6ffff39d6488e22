#pragma once

// Names code addresses of the own process: module, function and, where debug information is
// found, source file and line. One per process, created on first use; every lookup is made under
// its mutex, one at a time, because libdw's session is not thread-safe. Usable from a crash
// signal handler (it allocates, which is accepted on the crash path).

#include <execution_monitor/StackFrame.h>

#include <QMutex>

struct Dwfl;

namespace execution_monitor_impl
{
class DebugInfoLibrary
{
public:
    static DebugInfoLibrary& instance();

    // The frame at `address`; names are looked up at `lookupAddress` (inside the call of a frame
    // whose address is a return address).
    StackFrame describe(quint64 address, quint64 lookupAddress);

    ~DebugInfoLibrary();

private:
    DebugInfoLibrary();
    void reportModules();

    QMutex m_mutex;
    Dwfl* m_dwfl = nullptr;
    bool m_modulesReported = false;
};
}
