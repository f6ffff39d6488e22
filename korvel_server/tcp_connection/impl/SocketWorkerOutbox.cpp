#include "SocketWorkerOutbox.h"

#include "TcpSocketWorker.h"

#include <iterator>

namespace tcp_connection_impl
{
void SocketWorkerOutbox::put(std::vector<Entry>& entries)
{
    if (entries.empty())
        return;
    {
        std::lock_guard lock(m_mutex);
        m_entries.insert(m_entries.end(), std::make_move_iterator(entries.begin()),
                         std::make_move_iterator(entries.end()));
        queueDrainIfIdle();
    }
    entries.clear();
}

void SocketWorkerOutbox::put(Entry entry)
{
    std::lock_guard lock(m_mutex);
    m_entries.push_back(std::move(entry));
    queueDrainIfIdle();
}

void SocketWorkerOutbox::queueDrainIfIdle()
{
    // A drain already queued has not taken the entries yet, so it takes these too.
    if (m_isDrainQueued)
        return;
    m_isDrainQueued = true;
    QMetaObject::invokeMethod(this, &SocketWorkerOutbox::drain, Qt::QueuedConnection);
}

void SocketWorkerOutbox::drain()
{
    {
        std::lock_guard lock(m_mutex);
        // The drained vector's capacity serves the next puts.
        m_draining.swap(m_entries);
        m_isDrainQueued = false;
    }
    for (Entry& entry : m_draining) {
        switch (entry.kind) {
        case Entry::Kind::Start:
            entry.worker->init();
            break;
        case Entry::Kind::Send:
            if (entry.worker->queueOutput(entry.message))
                m_written.push_back(entry.worker);
            break;
        case Entry::Kind::Close:
            entry.worker->closeAfterOutput();
            break;
        }
    }
    // A worker closed above deletes itself only later, on this thread's next pass.
    for (TcpSocketWorker* worker : m_written)
        worker->flushQueuedOutput();
    m_written.clear();
    m_draining.clear();
}
}

#include "moc_SocketWorkerOutbox.cpp"
