/*
 * Gathers user ids and, when a single-shot timer fires, sends one event per gathered id to that
 * user's clients, so requests close together share one round.
 */
#include "DataSyncRequiredEventSender.h"

#include <korvel_server_core/fan_out/TcpConnectionFinder.h>

#include <client_server_protocol/src/SyncMessages.h>
#include <qtaux_core/prime/GreenTimer.h>

DataSyncRequiredEventSender::DataSyncRequiredEventSender(const FanOutServices& services, QObject* parent)
    : QObject(parent), m_services(services), m_timer(new GreenTimer(this))
{
    m_timer->setSingleShot(true);
    connect(m_timer, &GreenTimer::timeout, this, &DataSyncRequiredEventSender::onService);
}

void DataSyncRequiredEventSender::addUserIds(const QList<qint64>& userIds)
{
    for (qint64 userId : userIds)
        m_pendingUserIds.insert(userId);
    // An empty list still starts the timer when ids from an earlier call are waiting.
    if (!m_pendingUserIds.isEmpty())
        m_timer->start(CoalescingMs);
}

void DataSyncRequiredEventSender::onService()
{
    const client_server_protocol::DataSyncRequiredEvent event(false);
    const TcpConnectionFinder finder(m_services);
    for (qint64 userId : std::as_const(m_pendingUserIds))
        finder.byUserId(userId).sendToClients(event);
    // Without this the next round would notify the same users again.
    m_pendingUserIds.clear();
}

#include "moc_DataSyncRequiredEventSender.cpp"
