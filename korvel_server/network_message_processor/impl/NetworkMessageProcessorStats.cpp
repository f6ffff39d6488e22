/*
 * Adds up count and time per message type and, on a repeating timer, logs and empties the sums, so
 * each summary covers only the messages since the last one. startProcessing must precede
 * onProcessingFinished, which reads the shared stopwatch, while account gets its time as an
 * argument. The hash owns its entries, freed in dump and in the destructor.
 */
#include "NetworkMessageProcessorStats.h"

#include <QDebug>
#include <QStringList>
#include <QTimer>

#include <algorithm>

using client_server_protocol::NetworkMessageType;

namespace network_message_processor_impl
{

namespace
{
constexpr qint64 kSlowMessageNanoseconds = 51000000;
constexpr int kDumpIntervalMs = 60000;
}

NetworkMessageProcessorStats::NetworkMessageProcessorStats(QObject* parent)
    : QObject(parent), m_dumpTimer(new QTimer(this))
{
    m_dumpTimer->setInterval(kDumpIntervalMs);
    connect(m_dumpTimer, &QTimer::timeout, this, [this] { dump(); });
    m_dumpTimer->start();
}

NetworkMessageProcessorStats::~NetworkMessageProcessorStats()
{
    qDeleteAll(m_entries);
}

void NetworkMessageProcessorStats::onProcessingFinished(const NetworkMessageType& type)
{
    account(type, m_elapsedTimer.nsecsElapsed());
}

void NetworkMessageProcessorStats::account(const NetworkMessageType& type, qint64 elapsedNanoseconds)
{
    // The limit itself counts as slow. The division drops the fraction: 51999999 ns is logged as
    // 51.
    if (elapsedNanoseconds >= kSlowMessageNanoseconds)
        qWarning() << elapsedNanoseconds / 1000000 << "millis elapsed by" << type.name();
    // A reference to the hash's slot: a new type gets a null pointer there, and the assignment
    // fills the slot itself.
    Entry*& entry = m_entries[type.intValue()];
    if (!entry)
        entry = new Entry{type.intValue(), 0, 0};
    ++entry->count;
    entry->totalNanoseconds += elapsedNanoseconds;
}

void NetworkMessageProcessorStats::dump()
{
    QList<Entry*> entries = m_entries.values();
    std::sort(entries.begin(), entries.end(),
              [](const Entry* a, const Entry* b) { return a->totalNanoseconds > b->totalNanoseconds; });
    QStringList parts;
    parts.reserve(entries.size());
    for (const Entry* entry : std::as_const(entries)) {
        // Name, count and whole milliseconds: three messages of 400000 ns each give "name:3:1".
        parts << NetworkMessageType::fromInt(entry->type).name() + QLatin1Char(':') + QString::number(entry->count)
                     + QLatin1Char(':') + QString::number(entry->totalNanoseconds / 1000000);
    }
    qDebug() << QStringLiteral("NetworkMessageProcessorStats[") + parts.join(QStringLiteral(", ")) + QLatin1Char(']');
    // Only after the line is built, as the sorted list points to these same entries.
    qDeleteAll(m_entries);
    m_entries.clear();
}

} // namespace network_message_processor_impl
