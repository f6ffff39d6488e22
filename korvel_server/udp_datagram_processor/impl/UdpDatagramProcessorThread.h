#pragma once

// The relay thread: an ordinary event loop under the execution monitor, with the one
// UdpDatagramProcessorImpl living on it. Started by its constructor; its destructor quits the
// loop and waits for the thread without a time limit, after which the relay and everything it
// owns are gone. Made and destroyed on the main thread.

#include <execution_monitor/MonitoredThread.h>

namespace udp_datagram_processor_impl
{
class UdpDatagramProcessorImpl;

class UdpDatagramProcessorThread : public MonitoredThread
{
    Q_OBJECT

public:
    explicit UdpDatagramProcessorThread(QObject* parent);
    ~UdpDatagramProcessorThread() override;

    // Lives on this thread: reach it only by queued calls.
    UdpDatagramProcessorImpl* impl() const { return m_impl; }

protected:
    void run() override;

private:
    UdpDatagramProcessorImpl* m_impl;
};
}
