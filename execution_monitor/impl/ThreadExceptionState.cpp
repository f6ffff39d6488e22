#include "ThreadExceptionState.h"

#include "ExecutionMonitorImplLinux.h"
#include "SignalTranslator.h"

#include <pthread.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>

namespace execution_monitor_impl
{
namespace
{
// Symbol and line lookups run on this stack after a stack overflow: keep it generous. Only the
// pages a crash touches are ever backed by memory.
constexpr size_t kAltStackSize = 1024 * 1024;
// The kernel refuses to grow the main stack into this much space above the next mapping.
constexpr size_t kMinGuardWindow = 1024 * 1024;

thread_local ThreadExceptionState* tFound = nullptr;
thread_local std::unique_ptr<ThreadExceptionState> tState;
}

ThreadExceptionState& ThreadExceptionState::current()
{
    if (!tState) {
        tState.reset(new ThreadExceptionState);
        tFound = tState.get();
    }
    return *tState;
}

ThreadExceptionState* ThreadExceptionState::find()
{
    return tFound;
}

ThreadExceptionState::ThreadExceptionState()
{
    SignalTranslator::install();

    const size_t page = size_t(sysconf(_SC_PAGESIZE));
    // One inaccessible page below the alternate stack turns its own overflow into a plain kill.
    void* mapping = mmap(nullptr, kAltStackSize + page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK,
                         -1, 0);
    if (mapping != MAP_FAILED) {
        mprotect(mapping, page, PROT_NONE);
        stack_t stack{};
        stack.ss_sp = static_cast<char*>(mapping) + page;
        stack.ss_size = kAltStackSize;
        if (sigaltstack(&stack, &m_previousAltStack) == 0) {
            m_altStack = mapping;
            m_altStackSize = kAltStackSize + page;
        } else {
            munmap(mapping, kAltStackSize + page);
        }
    }

    pthread_attr_t attributes;
    if (pthread_getattr_np(pthread_self(), &attributes) == 0) {
        void* low = nullptr;
        size_t size = 0;
        if (pthread_attr_getstack(&attributes, &low, &size) == 0)
            m_stackLow = quintptr(low);
        pthread_attr_getguardsize(&attributes, &m_guardSize);
        pthread_attr_destroy(&attributes);
    }
}

ThreadExceptionState::~ThreadExceptionState()
{
    m_ownMonitor.reset();
    tFound = nullptr;
    if (m_altStack) {
        sigaltstack(&m_previousAltStack, nullptr);
        munmap(m_altStack, m_altStackSize);
    }
}

ExecutionMonitorImplLinux& ThreadExceptionState::ownMonitor()
{
    if (!m_ownMonitor)
        m_ownMonitor = std::make_unique<ExecutionMonitorImplLinux>(*this);
    return *m_ownMonitor;
}

bool ThreadExceptionState::isOnStackGuard(quintptr address) const
{
    if (m_stackLow == 0)
        return false;
    const size_t window = std::max(m_guardSize, kMinGuardWindow);
    const size_t page = size_t(sysconf(_SC_PAGESIZE));
    return address + window >= m_stackLow && address < m_stackLow + page;
}
}
