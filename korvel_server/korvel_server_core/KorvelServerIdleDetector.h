#pragma once

// In cloud mode, quits the application's event loop once there has been no binary client
// connection for the idle time-out; the count-down restarts in full each time the last
// connection goes. HTTP clients and sockets still being classified do not count.
// Main thread only.

#include <QObject>

class GreenTimer;
class TcpConnectionPool;

class KorvelServerIdleDetector : public QObject
{
    Q_OBJECT

public:
    KorvelServerIdleDetector(int idleTimeoutInSec, TcpConnectionPool* tcpConnectionPool, QObject* parent);

public Q_SLOTS:
    void checkConnections();
    void onIdleTimeout();

private:
    TcpConnectionPool* m_tcpConnectionPool;
    GreenTimer* m_idleTimer;
    int m_idleTimeoutInSec;
};
