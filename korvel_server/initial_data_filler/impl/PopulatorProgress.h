#pragma once

// The counter of one filler stage: what is made ("users"), how many are to be, how many are made
// so far and in the current one-second slice, and the progress text of a slice:
// "150 (15.00%) users created; 149/sec". A plain value; main thread.

#include <QElapsedTimer>
#include <QString>

namespace initial_data_filler_impl
{
class PopulatorProgress
{
public:
    static constexpr qint64 TimeSliceMs = 1000;

    PopulatorProgress() = default;
    PopulatorProgress(const QString& name, qint32 totalCount);

    // A new slice: the elapsed time and the slice's count start from 0.
    void restart();
    bool isWithinTimeSlice() const;
    void increment();

    qint32 totalCount() const { return m_totalCount; }
    qint32 createdCount() const { return m_createdCount; }
    // The count has reached or passed the total (a total of 0 or less is reached at once).
    bool isComplete() const { return m_createdCount >= m_totalCount; }

    QString toString() const;
    // As toString with the given slice time, which a test fixes.
    QString toString(qint64 elapsedMs) const;
    // With the rate of `createdInThatTime` over `elapsedMs`: for a stage that waits between slices.
    QString toString(qint64 elapsedMs, qint32 createdInThatTime) const;

    // For the tests.
    void setCounts(qint32 createdCount, qint32 createdSinceRestart);

private:
    QElapsedTimer m_elapsedTimer;
    QString m_name;
    qint32 m_totalCount = 0;
    qint32 m_createdCount = 0;
    qint32 m_createdSinceRestart = 0;
};
}
