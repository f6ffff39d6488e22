/*
 * Runs a single-shot count-down while the pool has no connection and leaves the event loop when it
 * ends.
 */
#include "KorvelServerIdleDetector.h"

#include <tcp_connection/TcpConnectionPool.h>

#include <qtaux_core/prime/GreenTimer.h>

#include <QCoreApplication>
#include <QtDebug>

KorvelServerIdleDetector::KorvelServerIdleDetector(int idleTimeoutInSec, TcpConnectionPool* tcpConnectionPool,
                                                   QObject* parent)
    : QObject(parent)
    , m_tcpConnectionPool(tcpConnectionPool)
    , m_idleTimer(new GreenTimer(this))
    , m_idleTimeoutInSec(idleTimeoutInSec)
{
    connect(m_tcpConnectionPool, &TcpConnectionPool::connectionCreated, this, &KorvelServerIdleDetector::checkConnections);
    connect(m_tcpConnectionPool, &TcpConnectionPool::connectionDestroyed, this, &KorvelServerIdleDetector::checkConnections);
    m_idleTimer->setSingleShot(true);
    // Widened before the multiplication: from 2147484 seconds up, the product no longer fits a
    // 32-bit int.
    m_idleTimer->setInterval(qint64(idleTimeoutInSec) * 1000);
    connect(m_idleTimer, &GreenTimer::timeout, this, &KorvelServerIdleDetector::onIdleTimeout);
    // The pool's signals report changes only, so a server that starts with no connection needs
    // this call to begin its count-down.
    checkConnections();
}

void KorvelServerIdleDetector::checkConnections()
{
    if (m_tcpConnectionPool->connectionCount() > 0) {
        if (m_idleTimer->isActive()) {
            m_idleTimer->stop();
            qDebug().noquote() << "Idle timeout canceled by incoming connection.";
        }
        return;
    }
    // A running count-down is left alone, so a repeated call with no connection does not put the
    // quit off.
    if (!m_idleTimer->isActive()) {
        m_idleTimer->start();
        qDebug().noquote() << "Idle timeout is set to" << m_idleTimeoutInSec << "seconds.";
    }
}

void KorvelServerIdleDetector::onIdleTimeout()
{
    qInfo().noquote() << "Quit by idle timeout";
    QCoreApplication::quit();
}

#include "moc_KorvelServerIdleDetector.cpp"
