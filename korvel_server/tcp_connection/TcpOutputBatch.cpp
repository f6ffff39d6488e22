/*
 * Collects outbox entries in one static staging area while a batch is open; handOver fills it and
 * the outermost batch's destructor passes it on. With no batch open, entries go straight to the
 * outbox.
 */
#include "TcpOutputBatch.h"

#include <tcp_connection/impl/SocketWorkerOutbox.h>

#include <vector>

using tcp_connection_impl::SocketWorkerOutbox;

namespace
{
struct Staging
{
    int depth = 0;
    // Indexed by the outbox's index; `touched` lists the outboxes with entries, in first-use order.
    std::vector<std::vector<SocketWorkerOutbox::Entry>> entries;
    std::vector<SocketWorkerOutbox*> touched;
};

Staging& staging()
{
    static Staging instance;
    return instance;
}
}

TcpOutputBatch::TcpOutputBatch()
{
    ++staging().depth;
}

TcpOutputBatch::~TcpOutputBatch()
{
    Staging& s = staging();
    // With two nested batches the inner end takes depth from 2 to 1 and hands over nothing.
    if (--s.depth > 0)
        return;
    for (SocketWorkerOutbox* outbox : s.touched)
        outbox->put(s.entries[size_t(outbox->index())]);
    s.touched.clear();
}

namespace tcp_connection_impl
{
void handOver(SocketWorkerOutbox* outbox, SocketWorkerOutbox::Entry entry)
{
    Staging& s = staging();
    if (s.depth == 0) {
        outbox->put(std::move(entry));
        return;
    }
    const size_t index = size_t(outbox->index());
    if (s.entries.size() <= index)
        s.entries.resize(index + 1);
    std::vector<SocketWorkerOutbox::Entry>& list = s.entries[index];
    // Only the first entry registers the outbox, so the flush visits it once.
    if (list.empty())
        s.touched.push_back(outbox);
    list.push_back(std::move(entry));
}
}
