/*
 * Counts connection turnovers in one process-wide atomic and turns them into occasional
 * malloc_trim calls. noteTurnover raises the count and, on the step from 0 to 1, queues a timer
 * start to the main thread. Each timeout runs check, which waits another interval, or takes the
 * counted turnovers off and hands the trim to the thread pool.
 */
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
std::atomic<qint64> turnoverSinceTrim{0};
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
    // Turnovers counted before this object existed have already made the step from 0, so no later
    // noteTurnover would start its timer.
    if (turnoverSinceTrim.load() > 0)
        m_timer->start();
}

HeapTrim::~HeapTrim()
{
    if (current == this)
        current = nullptr;
}

void HeapTrim::noteTurnover()
{
    // Only the first turnover since the count was last emptied starts the checks.
    if (turnoverSinceTrim.fetch_add(1) != 0)
        return;
    if (QCoreApplication* application = QCoreApplication::instance()) {
        QMetaObject::invokeMethod(
            application,
            [] {
                // Read when the queued call runs, so an object destroyed in between is seen as
                // null.
                if (current && !current->m_timer->isActive())
                    current->m_timer->start();
            },
            Qt::QueuedConnection);
    }
}

void HeapTrim::check()
{
    const qint64 turnover = turnoverSinceTrim.load();
    if (turnover == 0) {
        m_timer->stop();
        return;
    }
    // With 10 counted, the first check stores 10 and waits; a second that still finds 10 trims,
    // one that finds 12 waits again.
    if (turnover < MinTurnoverForTrim && turnover != m_turnoverAtLastCheck) {
        m_turnoverAtLastCheck = turnover;
        return;
    }
    // A turnover from here on finds a count above 0 while the timer runs, or 0 and starts it.
    turnoverSinceTrim.fetch_sub(turnover);
    m_turnoverAtLastCheck = 0;
    if (turnoverSinceTrim.load() == 0)
        m_timer->stop();
#if defined(__GLIBC__)
    QThreadPool::globalInstance()->start([] { malloc_trim(0); });
#endif
}

#include "moc_HeapTrim.cpp"
