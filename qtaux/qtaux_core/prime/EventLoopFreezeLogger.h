#pragma once

// Tells operators when the event loop of the thread that owns it was blocked: a 100 ms timer
// ticks on that loop, and a tick that comes more than 100 ms late logs a warning with the delay
// and the thread's name. Measured on a monotonic clock, so a change of the wall clock is never
// taken for a freeze. Lives on, and is used by, its owning thread only.

#include <QObject>

#include <functional>

class QTimer;

class EventLoopFreezeLogger : public QObject
{
    Q_OBJECT

public:
    static constexpr int kIntervalMillis = 100;

    explicit EventLoopFreezeLogger(QObject* parent = nullptr);
    // With another clock of milliseconds; it must never go back.
    EventLoopFreezeLogger(QObject* parent, std::function<qint64()> monotonicMillis);

    // The tick: warns when it came more than one interval late.
    void onService();

private:
    std::function<qint64()> m_clock;
    qint64 m_lastServiceTimeMillis;
    QTimer* m_timer;
};
