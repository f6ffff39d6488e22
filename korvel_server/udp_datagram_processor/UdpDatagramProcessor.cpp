/*
 * Turns each call into a closure that runs on the relay thread, where the connection pool and
 * dispatcher are used. The public methods capture their arguments by value and hand the closure to
 * post, which queues it on the relay's implementation object. Settings of one session look its
 * connection up by session id inside the closure, so the lookup sees the pool as earlier calls
 * left it.
 */
#include "UdpDatagramProcessor.h"

#include <udp_datagram_processor/impl/UdpConnection.h>
#include <udp_datagram_processor/impl/UdpConnectionPool.h>
#include <udp_datagram_processor/impl/UdpDatagramDispatcher.h>
#include <udp_datagram_processor/impl/UdpDatagramProcessorImpl.h>
#include <udp_datagram_processor/impl/UdpDatagramProcessorThread.h>

#include <QMetaObject>

using udp_datagram_processor_impl::UdpConnection;
using udp_datagram_processor_impl::UdpDatagramProcessorImpl;
using udp_datagram_processor_impl::UdpDatagramProcessorThread;

UdpDatagramProcessor::UdpDatagramProcessor(QObject* parent)
    : QObject(parent), m_thread(new UdpDatagramProcessorThread(parent))
{}

UdpDatagramProcessor::~UdpDatagramProcessor()
{
    delete m_thread;
}

// The closure is moved or copied into the queued event, so it must own all it uses: the caller's
// references may be gone when it runs.
template <typename Function>
void UdpDatagramProcessor::post(Function&& function)
{
    UdpDatagramProcessorImpl* impl = m_thread->impl();
    // Queued explicitly, so the call waits for the event loop of the thread impl lives in, behind
    // calls posted earlier.
    QMetaObject::invokeMethod(
        impl, [impl, function = std::forward<Function>(function)] { function(impl); }, Qt::QueuedConnection);
}

void UdpDatagramProcessor::createUdpConnection(qint64 userId, const QByteArray& userSessionId,
                                               const QByteArray& userSessionIdHash)
{
    post([userId, userSessionId, userSessionIdHash](UdpDatagramProcessorImpl* impl) {
        impl->pool()->createUdpConnection(userId, userSessionId, userSessionIdHash);
    });
}

void UdpDatagramProcessor::deleteUdpConnectionByUserSessionId(const QByteArray& userSessionId)
{
    post([userSessionId](UdpDatagramProcessorImpl* impl) {
        impl->pool()->deleteUdpConnectionByUserSessionId(userSessionId);
    });
}

void UdpDatagramProcessor::setVoiceEchoEnabled(const QByteArray& userSessionId, bool enabled)
{
    post([userSessionId, enabled](UdpDatagramProcessorImpl* impl) {
        // Null when the session is unknown or already deleted; the switch is then dropped, not
        // kept for a later connection.
        if (UdpConnection* connection = impl->pool()->findUdpConnectionByUserSessionId(userSessionId))
            connection->setVoiceEchoEnabled(enabled);
    });
}

void UdpDatagramProcessor::setUdpCryptKey(const QByteArray& userSessionId, const QByteArray& udpCryptKey)
{
    post([userSessionId, udpCryptKey](UdpDatagramProcessorImpl* impl) {
        if (UdpConnection* connection = impl->pool()->findUdpConnectionByUserSessionId(userSessionId))
            connection->setUdpCryptKey(udpCryptKey);
    });
}

void UdpDatagramProcessor::setUserIntercomSummary(const QByteArray& userSessionId, const UserIntercomSummary& summary)
{
    post([userSessionId, summary](UdpDatagramProcessorImpl* impl) {
        if (UdpConnection* connection = impl->pool()->findUdpConnectionByUserSessionId(userSessionId))
            connection->setUserIntercomSummary(summary);
    });
}

void UdpDatagramProcessor::setUserToRoomRelations(const UserToRoomRelationSet& relations)
{
    // Goes to the dispatcher as one whole set, with no session lookup.
    post([relations](UdpDatagramProcessorImpl* impl) { impl->dispatcher()->setUserToRoomRelations(relations); });
}

void UdpDatagramProcessor::restartUdpListener(quint16 port)
{
    post([port](UdpDatagramProcessorImpl* impl) { impl->restartUdpListener(port); });
}

void UdpDatagramProcessor::waitForPostedCalls()
{
    // The empty call queues behind those already posted, so its return proves they ran. Calling
    // this on the relay thread itself would deadlock.
    QMetaObject::invokeMethod(
        m_thread->impl(), [] {}, Qt::BlockingQueuedConnection);
}

#include "moc_UdpDatagramProcessor.cpp"
