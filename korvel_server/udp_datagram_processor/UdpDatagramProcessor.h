#pragma once

// The main-thread face of the UDP audio relay. Every operation returns at once: it posts a call
// carrying copies of its arguments to the relay thread, which runs the posted calls in posting
// order, so a session's creation is always handled before its key, summary, echo switch or
// deletion. Nothing is shared with the relay thread and nothing waits for it; the relay calls
// back only to end the application (exit code 1) when its socket cannot bind.
// Main thread only.

#include <persistent_data_entities/UserIntercomSummary.h>
#include <persistent_data_entities/UserToRoomRelationSet.h>

#include <QByteArray>
#include <QObject>

namespace udp_datagram_processor_impl
{
class UdpDatagramProcessorThread;
}

class UdpDatagramProcessor : public QObject
{
    Q_OBJECT

public:
    // Starts the relay thread, unbound until the first restartUdpListener.
    explicit UdpDatagramProcessor(QObject* parent);
    // Waits for the relay thread to end.
    ~UdpDatagramProcessor() override;

    void createUdpConnection(qint64 userId, const QByteArray& userSessionId, const QByteArray& userSessionIdHash);
    void deleteUdpConnectionByUserSessionId(const QByteArray& userSessionId);
    void setVoiceEchoEnabled(const QByteArray& userSessionId, bool enabled);
    void setUdpCryptKey(const QByteArray& userSessionId, const QByteArray& udpCryptKey);
    void setUserIntercomSummary(const QByteArray& userSessionId, const UserIntercomSummary& summary);
    void setUserToRoomRelations(const UserToRoomRelationSet& relations);
    // Rebinds the socket to every address on `port`; see UdpDatagramProcessorImpl.
    void restartUdpListener(quint16 port);

    // Returns once the relay thread has run every call posted before, for tests that must know
    // the socket is bound or a session known. Blocks the caller: never on the main thread of a
    // running server.
    void waitForPostedCalls();

private:
    template <typename Function>
    void post(Function&& function);

    udp_datagram_processor_impl::UdpDatagramProcessorThread* m_thread;
};
