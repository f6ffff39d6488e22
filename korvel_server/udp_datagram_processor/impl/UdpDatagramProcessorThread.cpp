#include "UdpDatagramProcessorThread.h"

#include "UdpDatagramProcessorImpl.h"

namespace udp_datagram_processor_impl
{
UdpDatagramProcessorThread::UdpDatagramProcessorThread(QObject* parent)
    : MonitoredThread(parent), m_impl(new UdpDatagramProcessorImpl)
{
    setObjectName(QStringLiteral("udp_datagram_processor_impl::UdpDatagramProcessorThread"));
    m_impl->moveToThread(this);
    start();
}

UdpDatagramProcessorThread::~UdpDatagramProcessorThread()
{
    quit();
    wait();
}

void UdpDatagramProcessorThread::run()
{
    MonitoredThread::run();
    // Deleted here rather than by the waiting thread: the socket's notifiers belong to this one.
    delete m_impl;
    m_impl = nullptr;
}
}

#include "moc_UdpDatagramProcessorThread.cpp"
