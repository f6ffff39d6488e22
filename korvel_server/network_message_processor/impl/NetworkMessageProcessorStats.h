#pragma once

// How long the processor spends on each client message: a warning at once for a message that took
// 51 ms or more, and once a minute one debug line summing up the past minute per message type,
// largest total first. A diagnostic aid only. Main thread only: one stopwatch suffices, as the
// processor handles one message at a time.

#include <client_server_protocol/src/NetworkMessageType.h>

#include <QElapsedTimer>
#include <QHash>
#include <QObject>

class QTimer;

namespace network_message_processor_impl
{

class NetworkMessageProcessorStats : public QObject
{
public:
    explicit NetworkMessageProcessorStats(QObject* parent);
    ~NetworkMessageProcessorStats() override;

    void startProcessing() { m_elapsedTimer.start(); }
    // Accounts the time since startProcessing to the type.
    void onProcessingFinished(const client_server_protocol::NetworkMessageType& type);
    // The accounting of one message of `elapsedNanoseconds`, as onProcessingFinished does it.
    void account(const client_server_protocol::NetworkMessageType& type, qint64 elapsedNanoseconds);
    // Logs the summary of the entries and forgets them; every 60000 ms.
    void dump();

private:
    struct Entry
    {
        int type = 0;
        qint64 count = 0;
        qint64 totalNanoseconds = 0;
    };

    QElapsedTimer m_elapsedTimer;
    QHash<int, Entry*> m_entries;
    QTimer* m_dumpTimer;
};

} // namespace network_message_processor_impl
