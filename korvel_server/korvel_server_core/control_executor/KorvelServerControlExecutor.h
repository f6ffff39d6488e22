#pragma once

// The server's channel to the control server of a cloud installation: a TLS client connection,
// verified like every outside peer, that reconnects after each loss, pings, answers the request
// for the server's initial information and creates or updates the administrator account on
// command. Created by the application in cloud mode only. Main thread only.

#include <qtaux_core/prime/HostPort.h>

#include <QObject>

class Engine;

struct KorvelServerControlIntervals
{
    qint64 pingMs = 30000;
    // A reconnect waits a whole number of seconds drawn from this range.
    int minReconnectSeconds = 1;
    int maxReconnectSeconds = 5;
};

class KorvelServerControlExecutor : public QObject
{
    Q_OBJECT

public:
    using Intervals = KorvelServerControlIntervals;

    static KorvelServerControlExecutor* create(Engine* engine, const HostPort& controlServer,
                                               const HostPort& listenHostPort, QObject* parent,
                                               const Intervals& intervals = Intervals());

    virtual void start() = 0;

protected:
    explicit KorvelServerControlExecutor(QObject* parent) : QObject(parent) {}
};
