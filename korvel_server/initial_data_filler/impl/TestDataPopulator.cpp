/*
 * Runs a stage's createNextItem repeatedly from timer ticks, so the event loop gets a turn between
 * slices. The start call has prepare set up the work before the first tick, and runSlice then acts
 * on each Item result. The last progress line's time and count are kept together by logProgress,
 * because a waiting stage's rate is worked out from both.
 */
#include "TestDataPopulator.h"

#include <initial_data_filler/impl/TestDataFillerContext.h>

#include <korvel_server_core/KorvelServer.h>

#include <qtaux_core/prime/GreenTimer.h>

#include <QDebug>

namespace initial_data_filler_impl
{
TestDataPopulator::TestDataPopulator(TestDataFillerContext* context)
    : m_context(context)
{
}

Engine* TestDataPopulator::engine() const
{
    return m_context->server()->engine();
}

void TestDataPopulator::startAndDeleteLaterWhenDone()
{
    // The timer doubles as the "started" mark, so a second call neither prepares again nor
    // connects twice.
    if (m_timer) {
        qCritical() << "Already started";
        return;
    }
    qDebug().noquote() << openingLine();
    prepare();
    m_timer = new GreenTimer(this);
    connect(m_timer, &GreenTimer::timeout, this, &TestDataPopulator::runSlice);
    m_timer->setInterval(timerIntervalMs());
    m_timer->start();
    m_sinceProgressLine.start();
}

void TestDataPopulator::logProgress(const QString& text)
{
    qDebug().noquote() << text;
    m_sinceProgressLine.start();
    m_createdAtProgressLine = m_progress.createdCount();
}

void TestDataPopulator::runSlice()
{
    m_progress.restart();
    while (m_progress.isWithinTimeSlice()) {
        switch (createNextItem()) {
        case Item::Made:
            m_progress.increment();
            break;
        case Item::NotYet:
            if (const qint64 elapsed = m_sinceProgressLine.elapsed(); elapsed >= PopulatorProgress::TimeSliceMs)
                logProgress(m_progress.toString(elapsed, m_progress.createdCount() - m_createdAtProgressLine));
            return;
        case Item::Finished:
            qDebug().noquote() << "Done.";
            m_timer->stop();
            emit done();
            // Deletion waits for the event loop, so the members are still there for the last
            // progress line.
            deleteLater();
            if (logsProgressWhenDone())
                logProgress(m_progress.toString());
            return;
        }
    }
    logProgress(m_progress.toString());
}
}

#include "moc_TestDataPopulator.cpp"
