#pragma once

// A light-weight timer: it holds only its interval and single-shot flag, and is scheduled in the
// GreenTimerContext of the thread that starts it, whose one 50 ms tick serves every timer of that
// thread. It times out between about interval - 25 and interval + 25 ms after start, plus any delay
// of the thread's event loop. A repeating timer re-arms from the moment it fires.
//
// Thread: start, stop, isActive and destruction act on the calling thread's context, so a timer
// is used on one thread only (normally the thread it lives in); timeout() comes on that thread.

#include <QObject>

class GreenTimer : public QObject
{
    Q_OBJECT

public:
    explicit GreenTimer(QObject* parent = nullptr);
    ~GreenTimer() override;

    qint64 interval() const { return m_interval; }
    // A scheduled timer keeps its deadline; the new interval applies at the next start or re-arm.
    void setInterval(qint64 intervalMs) { m_interval = intervalMs; }
    bool isSingleShot() const { return m_singleShot; }
    void setSingleShot(bool singleShot) { m_singleShot = singleShot; }

    // (Re)schedules the timer from now; an earlier deadline is dropped.
    void start();
    void start(qint64 intervalMs);
    void stop();
    bool isActive() const;

Q_SIGNALS:
    void timeout();

private:
    friend class GreenTimerContext;
    // Called by the context when the timer is due: re-arms a repeating timer, then emits timeout().
    void fire();

    qint64 m_interval = 0;
    bool m_singleShot = false;
};
