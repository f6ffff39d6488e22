#pragma once

// What the main thread hands to the socket workers of one TcpSocketWorkerThread (a worker's
// start, its messages, its close), kept in the order it was handed over. One queued call drains
// all that has gathered by the time it runs, for however many connections: a room's fan-out
// reaches each thread as one event, not one per member. The drain queues each message on its
// worker and then flushes every worker that got output once, so what one connection got in one
// drain leaves in one TLS record and one write where it fits.
//
// Threads: put() from any thread (the main thread in practice) under a lock held only to
// append; the drain runs on the outbox's own thread, the workers' thread. A worker lives on one
// thread and all it is handed goes through that thread's outbox, so per connection the order of
// the main thread's calls holds, start first and close last.

#include <tcp_connection/OutgoingMessage.h>

#include <QObject>

#include <mutex>
#include <vector>

namespace tcp_connection_impl
{
class TcpSocketWorker;

class SocketWorkerOutbox : public QObject
{
    Q_OBJECT

public:
    struct Entry
    {
        enum class Kind { Start, Send, Close };
        Kind kind;
        TcpSocketWorker* worker;
        OutgoingMessagePtr message;
    };

    explicit SocketWorkerOutbox(int index) : m_index(index) {}

    // Which of the threads' outboxes this is (0 to threadCount - 1).
    int index() const { return m_index; }

    // Appends in order and leaves `entries` empty with its capacity.
    void put(std::vector<Entry>& entries);
    void put(Entry entry);

private:
    void drain();
    // Called with the lock held.
    void queueDrainIfIdle();

    const int m_index;
    std::mutex m_mutex;
    std::vector<Entry> m_entries;
    bool m_isDrainQueued = false;
    // Drain thread only: the entries being handled, and the workers to flush after them.
    std::vector<Entry> m_draining;
    std::vector<TcpSocketWorker*> m_written;
};

// Puts the entry into the outbox, or, while a TcpOutputBatch lives, gathers it for the batch's
// end. Main thread only.
void handOver(SocketWorkerOutbox* outbox, SocketWorkerOutbox::Entry entry);
}
