#pragma once

// The threads of the socket workers: QThread::idealThreadCount of them, made and started with the
// first client connection and kept until the application object ends, each with its own event
// loop under the execution monitor (a crash there becomes a crash report naming the thread), and
// each with the outbox through which the main thread reaches its workers and the sweep that
// frees the socket buffers of its idle ones.
// place() is called on the main thread only.

#include <execution_monitor/MonitoredThread.h>

class QObject;

namespace tcp_connection_impl
{
class SocketBufferSweep;
class SocketWorkerOutbox;
class TcpSocketWorker;

class TcpSocketWorkerThread : public MonitoredThread
{
    Q_OBJECT

public:
    // Named "TcpSocketWorkerThread-<address in hex>"; starts at once. `index` names its outbox.
    explicit TcpSocketWorkerThread(int index);
    // Quits the loop and waits for the thread.
    ~TcpSocketWorkerThread() override;

    // Moves the worker to a thread drawn at random from the set (made on the first call) and
    // has init run there; everything for the worker goes through the outbox returned.
    static SocketWorkerOutbox* place(TcpSocketWorker* worker);
    // How many threads exist (0 before the first connection).
    static int threadCount();

protected:
    void run() override;

private:
    SocketWorkerOutbox* m_outbox;
    SocketBufferSweep* m_bufferSweep;
};
}
