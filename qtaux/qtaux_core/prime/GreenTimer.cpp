/*
 * Hands scheduling to the calling thread's GreenTimerContext, which calls fire() when the timer is
 * due.
 */
#include <qtaux_core/prime/GreenTimer.h>

#include <qtaux_core/prime/GreenTimerContext.h>

GreenTimer::GreenTimer(QObject* parent)
    : QObject(parent)
{
}

GreenTimer::~GreenTimer()
{
    // current() does not create a context, unlike instance(). An inactive timer reports too, as a
    // running tick may still hold its pointer.
    if (GreenTimerContext* context = GreenTimerContext::current())
        context->onTimerDestroyed(this);
}

void GreenTimer::start()
{
    GreenTimerContext::instance()->start(this, m_interval);
}

void GreenTimer::start(qint64 intervalMs)
{
    m_interval = intervalMs;
    start();
}

void GreenTimer::stop()
{
    if (GreenTimerContext* context = GreenTimerContext::current())
        context->stop(this);
}

bool GreenTimer::isActive() const
{
    const GreenTimerContext* context = GreenTimerContext::current();
    return context && context->isActive(this);
}

void GreenTimer::fire()
{
    // Re-arming comes first so that a slot can stop or delete the timer; nothing touches it after
    // the emit.
    if (!m_singleShot)
        start();
    emit timeout();
}

#include "moc_GreenTimer.cpp"
