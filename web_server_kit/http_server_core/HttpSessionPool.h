#pragma once

// The per-server store of HTTP sessions; it deletes the sessions it holds once they are older
// than 30 minutes, sweeping every minute. Deleting the pool leaves its sessions alone.
// Main thread only.

#include <QHash>
#include <QObject>

class HttpSession;
class QTimer;

class HttpSessionPool : public QObject
{
    Q_OBJECT
public:
    static constexpr qint64 kSessionLifetimeMillis = 1800000;
    static constexpr int kSweepIntervalMillis = 60000;

    explicit HttpSessionPool(QObject* parent = nullptr);

    // Registers the session; the pool forgets it when it is destroyed elsewhere.
    void addSession(HttpSession* session);
    HttpSession* session(const QString& sessionId) const { return m_sessions.value(sessionId); }
    qsizetype size() const { return m_sessions.size(); }

    // Deletes every session created more than the lifetime before `nowUtcMillis()`.
    template <typename Now>
    void sweep(Now nowUtcMillis);

public slots:
    void onHttpSessionIsAboutToBeDestroyed(HttpSession* session);
    void service();

private:
    void removeAndDelete(QHash<QString, HttpSession*>::iterator& it);

    QHash<QString, HttpSession*> m_sessions;
    QTimer* m_sweepTimer;
};

#include "http_server_core/HttpSession.h"

template <typename Now>
void HttpSessionPool::sweep(Now nowUtcMillis)
{
    for (auto it = m_sessions.begin(); it != m_sessions.end();) {
        if (it.value()->createdUtcMillis() + kSessionLifetimeMillis < nowUtcMillis())
            removeAndDelete(it);
        else
            ++it;
    }
}
