/*
 * Keeps the noted workers in a set and asks each at every timeout to release its buffers,
 * restarting the single-shot timer while any remain.
 */
#include "SocketBufferSweep.h"

#include "TcpSocketWorker.h"

#include <tcp_connection/TcpIntervals.h>

#include <qtaux_core/prime/GreenTimer.h>

namespace tcp_connection_impl
{
SocketBufferSweep::SocketBufferSweep() : m_timer(new GreenTimer(this))
{
    m_timer->setSingleShot(true);
    connect(m_timer, &GreenTimer::timeout, this, &SocketBufferSweep::sweep);
}

void SocketBufferSweep::note(TcpSocketWorker* worker)
{
    m_noted.insert(worker);
    // A running timer is not restarted, or steady notes would put the sweep off for ever.
    if (!m_timer->isActive())
        m_timer->start(TcpIntervals::current().idleBufferReleaseMs);
}

void SocketBufferSweep::forget(TcpSocketWorker* worker)
{
    m_noted.remove(worker);
}

void SocketBufferSweep::sweep()
{
    for (auto it = m_noted.begin(); it != m_noted.end();) {
        // On true the worker has cleared its noted flag, so its destructor will not call forget: a
        // pointer kept here would dangle.
        if ((*it)->releaseBuffersIfIdle())
            it = m_noted.erase(it);
        else
            ++it;
    }
    if (!m_noted.isEmpty())
        m_timer->start(TcpIntervals::current().idleBufferReleaseMs);
}
}

#include "moc_SocketBufferSweep.cpp"
