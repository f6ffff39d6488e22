#pragma once

// Gives back the socket buffers of the idle connections of one socket worker thread. Freeing them
// after every read or write would have a busy connection allocate them again for its next
// message, so a worker notes itself here when it starts using its buffers and this sweep, on a
// coarse timer, has each noted worker release them once it has neither read nor written for a
// whole TcpIntervals::idleBufferReleaseMs (so between one and two of them after its last use).
// The timer runs only while some worker is noted.
//
// Thread: moved to its worker thread with the workers; note, forget and the sweep run there.

#include <QObject>
#include <QSet>

class GreenTimer;

namespace tcp_connection_impl
{
class TcpSocketWorker;

class SocketBufferSweep : public QObject
{
    Q_OBJECT

public:
    SocketBufferSweep();

    void note(TcpSocketWorker* worker);
    // A noted worker that goes.
    void forget(TcpSocketWorker* worker);

private:
    void sweep();

    GreenTimer* m_timer;
    QSet<TcpSocketWorker*> m_noted;
};
}
