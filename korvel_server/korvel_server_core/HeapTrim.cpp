#include "HeapTrim.h"

#include <qtaux_core/prime/GreenTimer.h>

#include <QCoreApplication>
#include <QThreadPool>

#include <atomic>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace
{
std::atomic<qint64> closedSinceTrim{0};
// Main thread only.
HeapTrim* current = nullptr;
}

HeapTrim::HeapTrim(QObject* parent) : QObject(parent), m_timer(new GreenTimer(this))
{
#if defined(__GLIBC__)
    static const bool isTuned = [] {
        mallopt(M_MMAP_THRESHOLD, int(MmapThreshold));
        mallopt(M_TRIM_THRESHOLD, int(TrimThreshold));
        return true;
    }();
    Q_UNUSED(isTuned)
#endif
    m_timer->setInterval(CheckIntervalMs);
    connect(m_timer, &GreenTimer::timeout, this, &HeapTrim::check);
    current = this;
    if (closedSinceTrim.load() > 0)
        m_timer->start();
}

HeapTrim::~HeapTrim()
{
    if (current == this)
        current = nullptr;
}

void HeapTrim::noteClosed()
{
    // Only the first close since the count was last emptied starts the checks.
    if (closedSinceTrim.fetch_add(1) != 0)
        return;
    if (QCoreApplication* application = QCoreApplication::instance()) {
        QMetaObject::invokeMethod(
            application,
            [] {
                if (current && !current->m_timer->isActive())
                    current->m_timer->start();
            },
            Qt::QueuedConnection);
    }
}

void HeapTrim::check()
{
    const qint64 closed = closedSinceTrim.load();
    if (closed == 0) {
        m_timer->stop();
        return;
    }
    if (closed < MinClosedForTrim && closed != m_closedAtLastCheck) {
        m_closedAtLastCheck = closed;
        return;
    }
    // A close from here on finds a count above 0 while the timer runs, or 0 and starts it.
    closedSinceTrim.fetch_sub(closed);
    m_closedAtLastCheck = 0;
    if (closedSinceTrim.load() == 0)
        m_timer->stop();
#if defined(__GLIBC__)
    QThreadPool::globalInstance()->start([] { malloc_trim(0); });
#endif
}
