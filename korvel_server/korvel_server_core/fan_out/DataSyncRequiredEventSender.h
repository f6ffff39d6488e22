#pragma once

// Tells clients to synchronise their data again, coalescing bursts: the ids handed in are gathered
// until 100 ms pass without a new one, then every gathered user's sessions get one
// DataSyncRequiredEvent each, on their newest connections. A user without a session then gets
// nothing and is forgotten with the others. A child of the EngineEventHandler; main thread only.

#include <korvel_server_core/fan_out/FanOutServices.h>

#include <QObject>
#include <QSet>

class GreenTimer;

class DataSyncRequiredEventSender : public QObject
{
    Q_OBJECT

public:
    DataSyncRequiredEventSender(const FanOutServices& services, QObject* parent);

    static constexpr qint64 CoalescingMs = 100;

    void addUserIds(const QList<qint64>& userIds);

private Q_SLOTS:
    void onService();

private:
    FanOutServices m_services;
    QSet<qint64> m_pendingUserIds;
    GreenTimer* m_timer;
};
