#pragma once

// Tells operators when the event loop of the thread that owns it was blocked: a 100 ms timer
// ticks on that loop, and a tick that comes more than 100 ms late logs a warning with the delay
// and the thread's name. Measured on a monotonic clock, so a change of the wall clock is never
// taken for a freeze. Lives on, and is used by, its owning thread only.
//
// For measurements a lower threshold can be asked for (thresholdFromEnvironment): the timer then
// ticks at a fifth of it, so a block longer than the threshold is seen with at most that fifth
// cut off whenever in the interval it starts.

#include <QObject>

#include <functional>

class QTimer;

class EventLoopFreezeLogger : public QObject
{
    Q_OBJECT

public:
    static constexpr int kIntervalMillis = 100;
    // KORVEL_FREEZE_THRESHOLD_MS: a whole number of milliseconds from 5 to 100, meant for tests
    // and benchmarks that look for shorter stalls; otherwise (unset, malformed or out of range,
    // the last two with a warning) kIntervalMillis.
    static constexpr const char* kThresholdVariable = "KORVEL_FREEZE_THRESHOLD_MS";

    explicit EventLoopFreezeLogger(QObject* parent = nullptr, int thresholdMillis = kIntervalMillis);
    // With another clock of milliseconds; it must never go back.
    EventLoopFreezeLogger(QObject* parent, std::function<qint64()> monotonicMillis,
                          int thresholdMillis = kIntervalMillis);

    static int thresholdFromEnvironment();

    // The tick: warns when it came more than the threshold late.
    void onService();

private:
    std::function<qint64()> m_clock;
    qint64 m_lastServiceTimeMillis;
    int m_thresholdMillis;
    int m_intervalMillis;
    QTimer* m_timer;
};
