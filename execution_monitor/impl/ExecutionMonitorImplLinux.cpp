/*
 * Stacks monitors per thread: construction pushes, destruction pops, so nested monitors must be
 * destroyed in reverse order of construction.
 */
#include "ExecutionMonitorImplLinux.h"

#include "ThreadExceptionState.h"

namespace execution_monitor_impl
{
ExecutionMonitorImplLinux::ExecutionMonitorImplLinux(ThreadExceptionState& state)
    : m_state(state)
    , m_previous(state.activeMonitor)
{
    m_state.activeMonitor = this;
}

ExecutionMonitorImplLinux::~ExecutionMonitorImplLinux()
{
    m_state.activeMonitor = m_previous;
}
}
