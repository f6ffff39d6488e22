/*
 * Finds blocked event loops by timing a repeating timer on the same loop. Each tick compares the
 * time since the previous tick with the interval, and the excess is the delay that onService
 * judges. The threshold fixes the interval in the constructor, and neither changes afterwards.
 */
#include "EventLoopFreezeLogger.h"

#include <QDebug>
#include <QThread>
#include <QTimer>

#include <chrono>

namespace
{
constexpr int kMinThresholdMillis = 5;

qint64 steadyMillis()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}
}

EventLoopFreezeLogger::EventLoopFreezeLogger(QObject* parent, int thresholdMillis)
    : EventLoopFreezeLogger(parent, &steadyMillis, thresholdMillis)
{
}

// The initializers run in the order the members are declared: m_clock must be set before it is
// called, and m_thresholdMillis before the interval is derived from it. A threshold of 3 is raised
// to 5 and ticks every 1 ms, 20 ticks every 4 ms, and 100 ticks every 100 ms.
EventLoopFreezeLogger::EventLoopFreezeLogger(QObject* parent, std::function<qint64()> monotonicMillis,
                                             int thresholdMillis)
    : QObject(parent)
    , m_clock(std::move(monotonicMillis))
    , m_lastServiceTimeMillis(m_clock())
    , m_thresholdMillis(qBound(kMinThresholdMillis, thresholdMillis, kIntervalMillis))
    , m_intervalMillis(m_thresholdMillis == kIntervalMillis ? kIntervalMillis : qMax(1, m_thresholdMillis / 5))
    , m_timer(new QTimer(this))
{
    // Qt's default coarse timer may shift ticks by about 5 percent to save wake-ups, which would
    // blur the measured delay.
    m_timer->setTimerType(Qt::PreciseTimer);
    connect(m_timer, &QTimer::timeout, this, &EventLoopFreezeLogger::onService);
    m_timer->setInterval(m_intervalMillis);
    m_timer->start();
}

int EventLoopFreezeLogger::thresholdFromEnvironment()
{
    const QByteArray value = qgetenv(kThresholdVariable);
    // Unset and empty look the same here, and neither logs a warning.
    if (value.isEmpty())
        return kIntervalMillis;
    bool isNumber = false;
    const int threshold = value.toInt(&isNumber);
    if (!isNumber || threshold < kMinThresholdMillis || threshold > kIntervalMillis) {
        qWarning().noquote() << kThresholdVariable << "must be a whole number from" << kMinThresholdMillis << "to"
                             << kIntervalMillis << "; ignored:" << value;
        return kIntervalMillis;
    }
    qWarning().noquote() << "Freezes over" << threshold << "millis are logged (" << kThresholdVariable << ").";
    return threshold;
}

void EventLoopFreezeLogger::onService()
{
    const qint64 now = m_clock();
    const qint64 elapsed = now - m_lastServiceTimeMillis;
    m_lastServiceTimeMillis = now;
    const qint64 delay = elapsed - m_intervalMillis;
    // With threshold 20 and interval 4, a tick after 30 ms is 26 late and warns; one after 24 ms
    // is exactly 20 late and does not.
    if (delay > m_thresholdMillis)
        qWarning() << "Freeze for" << delay << "millis in" << QThread::currentThread()->objectName();
}

#include "moc_EventLoopFreezeLogger.cpp"
