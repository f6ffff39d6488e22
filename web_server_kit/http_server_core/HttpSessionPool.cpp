/*
 * Indexes sessions by id and deletes expired ones on a timer. A session leaves the hash in one of
 * two ways: through its destruction signal when something else deletes it, or through
 * removeAndDelete during a sweep.
 */
#include "HttpSessionPool.h"

#include <QDateTime>
#include <QTimer>

HttpSessionPool::HttpSessionPool(QObject* parent) : QObject(parent), m_sweepTimer(new QTimer(this))
{
    connect(m_sweepTimer, &QTimer::timeout, this, &HttpSessionPool::service);
    m_sweepTimer->start(kSweepIntervalMillis);
}

void HttpSessionPool::addSession(HttpSession* session)
{
    m_sessions.insert(session->sessionId(), session);
    connect(session, &HttpSession::isAboutToBeDestroyed, this, &HttpSessionPool::onHttpSessionIsAboutToBeDestroyed);
}

void HttpSessionPool::onHttpSessionIsAboutToBeDestroyed(HttpSession* session)
{
    m_sessions.remove(session->sessionId());
}

void HttpSessionPool::service()
{
    sweep([] { return QDateTime::currentMSecsSinceEpoch(); });
}

void HttpSessionPool::removeAndDelete(QHash<QString, HttpSession*>::iterator& it)
{
    HttpSession* session = it.value();
    // The iterator is the sweep's own, passed by reference: erase moves it to the next entry, so
    // the loop must not advance it again.
    it = m_sessions.erase(it);
    // Gone from the hash already, so its destruction signal finds nothing to remove.
    disconnect(session, nullptr, this, nullptr);
    delete session;
}

#include "moc_HttpSessionPool.cpp"
