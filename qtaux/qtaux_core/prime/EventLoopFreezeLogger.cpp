#include "EventLoopFreezeLogger.h"

#include <QDebug>
#include <QThread>
#include <QTimer>

#include <chrono>

namespace
{
qint64 steadyMillis()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}
}

EventLoopFreezeLogger::EventLoopFreezeLogger(QObject* parent)
    : EventLoopFreezeLogger(parent, &steadyMillis)
{
}

EventLoopFreezeLogger::EventLoopFreezeLogger(QObject* parent, std::function<qint64()> monotonicMillis)
    : QObject(parent)
    , m_clock(std::move(monotonicMillis))
    , m_lastServiceTimeMillis(m_clock())
    , m_timer(new QTimer(this))
{
    m_timer->setTimerType(Qt::PreciseTimer);
    connect(m_timer, &QTimer::timeout, this, &EventLoopFreezeLogger::onService);
    m_timer->setInterval(kIntervalMillis);
    m_timer->start();
}

void EventLoopFreezeLogger::onService()
{
    const qint64 now = m_clock();
    const qint64 elapsed = now - m_lastServiceTimeMillis;
    m_lastServiceTimeMillis = now;
    const qint64 delay = elapsed - kIntervalMillis;
    if (delay > kIntervalMillis)
        qWarning() << "Freeze for" << delay << "millis in" << QThread::currentThread()->objectName();
}
