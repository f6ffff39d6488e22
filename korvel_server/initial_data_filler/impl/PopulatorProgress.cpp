/*
 * Keeps two counters that rise together: one for the whole stage, which gives the percentage, and
 * one for the current slice, which gives the rate. restart() clears only the second, together with
 * the timer.
 */
#include "PopulatorProgress.h"

#include <qtaux_core/prime/StringUtil.h>

namespace initial_data_filler_impl
{
PopulatorProgress::PopulatorProgress(const QString& name, qint32 totalCount)
    : m_name(name)
    , m_totalCount(totalCount)
{
}

void PopulatorProgress::restart()
{
    m_elapsedTimer.start();
    m_createdSinceRestart = 0;
}

bool PopulatorProgress::isWithinTimeSlice() const
{
    // Before the first restart() the timer is invalid and its elapsed time is undefined, so no
    // slice counts as running.
    return m_elapsedTimer.isValid() && m_elapsedTimer.elapsed() < TimeSliceMs;
}

void PopulatorProgress::increment()
{
    ++m_createdCount;
    ++m_createdSinceRestart;
}

QString PopulatorProgress::toString() const
{
    return toString(m_elapsedTimer.isValid() ? m_elapsedTimer.elapsed() : 0);
}

QString PopulatorProgress::toString(qint64 elapsedMs) const
{
    return toString(elapsedMs, m_createdSinceRestart);
}

QString PopulatorProgress::toString(qint64 elapsedMs, qint32 createdInThatTime) const
{
    QString text = QString::number(m_createdCount);
    if (m_totalCount != 0)
        text += QStringLiteral(" (") + StringUtil::formatPercent(m_createdCount, m_totalCount) + u')';
    text += u' ' + m_name + QStringLiteral(" created;");
    // A time of 0 ms leaves the rate out, as it would divide by zero. The product is taken in 64
    // bits, since a count above 2147483 times 1000 no longer fits 32; 150 made in 1005 ms give
    // 150000 / 1005 = 149.
    if (elapsedMs != 0)
        text += u' ' + QString::number(qint64(createdInThatTime) * 1000 / elapsedMs) + QStringLiteral("/sec");
    return text;
}

void PopulatorProgress::setCounts(qint32 createdCount, qint32 createdSinceRestart)
{
    m_createdCount = createdCount;
    m_createdSinceRestart = createdSinceRestart;
}
}
