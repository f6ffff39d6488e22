#pragma once

// The filler's random draws from Qt's process-wide generator: indices without bias (a 64-bit draw
// masked to the next power of two, drawn again while not below the bound), 32-bit scaled ranges,
// uniform shuffles and distinct pairs drawn without rejection, so a draw close to every possible
// pair costs no more than any other. Not for secrets. Main thread.

#include <QList>
#include <QPair>
#include <QRandomGenerator>

#include <utility>

namespace initial_data_filler_impl
{
// Uniform in [0, bound); 0 for a bound of 1 or less.
qint64 randomIndex(qint64 bound);

// Uniform in [lo, hi] from one 32-bit draw scaled as (r × (hi + 1 - lo)) / 2^32; lo for hi < lo.
qint64 randomInRange32(qint64 lo, qint64 hi);

// Uniform in [0, 1) from the top 53 bits of a 64-bit draw.
double randomUnit();

// The elements in a uniformly random order: a uniformly chosen remaining element moves to the
// end of the result until none is left.
template <typename T>
QList<T> shuffled(QList<T> remaining)
{
    QList<T> result;
    result.reserve(remaining.size());
    while (!remaining.isEmpty()) {
        const qsizetype index = qsizetype(randomIndex(remaining.size()));
        result.append(std::move(remaining[index]));
        remaining.removeAt(index);
    }
    return result;
}

// `count` distinct elements, in draw order: a partial Fisher-Yates shuffle, all of them when
// there are no more.
template <typename T>
QList<T> randomDistinct(QList<T> candidates, qsizetype count)
{
    const qsizetype taken = qMin(count, candidates.size());
    for (qsizetype i = 0; i < taken; ++i)
        std::swap(candidates[i], candidates[i + qsizetype(randomIndex(candidates.size() - i))]);
    candidates.resize(qMax<qsizetype>(taken, 0));
    return candidates;
}

// min(n(n-1)/2, perUser × n / 2) distinct pairs (smaller id first) of distinct ids, chosen
// uniformly among all pairs (Floyd's sampling: one draw per pair); none below 2 ids or for a
// target of 0 or less.
QList<QPair<qint64, qint64>> randomUserIdPairs(const QList<qint64>& userIds, qint32 privateRoomsPerUser);
qint64 userIdPairTarget(qint64 userCount, qint32 privateRoomsPerUser);
}
