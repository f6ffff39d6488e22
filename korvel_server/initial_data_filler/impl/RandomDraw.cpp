/*
 * Supplies the index, range and unit draws, and builds the random user pairs on top of
 * randomIndex(). Pairs are drawn as plain numbers, each standing for one pair of list positions,
 * and turned into user ids only at the end.
 */
#include "RandomDraw.h"

#include <QSet>

#include <bit>
#include <cmath>

namespace initial_data_filler_impl
{
qint64 randomIndex(qint64 bound)
{
    if (bound <= 1)
        return 0;
    // For a bound of 5 the mask is 7, and the values 5, 6 and 7 are drawn again. More than half of
    // the masked values are below the bound, so few rounds are needed.
    const quint64 mask = std::bit_ceil(quint64(bound)) - 1;
    for (;;) {
        const quint64 value = QRandomGenerator::global()->generate64() & mask;
        if (value < quint64(bound))
            return qint64(value);
    }
}

qint64 randomInRange32(qint64 lo, qint64 hi)
{
    if (hi < lo)
        return lo;
    const quint64 r = QRandomGenerator::global()->generate();
    return lo + qint64((r * quint64(hi + 1 - lo)) >> 32);
}

double randomUnit()
{
    return double(QRandomGenerator::global()->generate64() >> 11) * (1.0 / 9007199254740992.0);
}

qint64 userIdPairTarget(qint64 userCount, qint32 privateRoomsPerUser)
{
    if (userCount < 2)
        return 0;
    // Halved because each room serves two users: 10 users with 3 rooms each need 15 pairs, below
    // the 45 possible.
    return qMax<qint64>(0, qMin(userCount * (userCount - 1) / 2, qint64(privateRoomsPerUser) * userCount / 2));
}

QList<QPair<qint64, qint64>> randomUserIdPairs(const QList<qint64>& userIds, qint32 privateRoomsPerUser)
{
    const qint64 n = userIds.size();
    const qint64 target = userIdPairTarget(n, privateRoomsPerUser);
    QList<QPair<qint64, qint64>> pairs;
    if (target <= 0)
        return pairs;
    // Pair index k = b(b-1)/2 + a with a < b enumerates every pair of positions once.
    const qint64 all = n * (n - 1) / 2;
    QSet<qint64> chosen;
    chosen.reserve(qsizetype(target));
    for (qint64 j = all - target; j < all; ++j) {
        const qint64 t = randomIndex(j + 1);
        // Earlier rounds chose only numbers below j, so j is free whenever t is taken, and each
        // round adds exactly one number.
        chosen.insert(chosen.contains(t) ? j : t);
    }
    pairs.reserve(qsizetype(target));
    for (const qint64 k : std::as_const(chosen)) {
        // Solves b(b-1)/2 = k for b and rounds down: k = 4 gives 3.37, so b = 3 and a = 4 - 3 = 1.
        // The two loops below correct b by whole steps should the square root be inexact for a
        // large k.
        qint64 b = qint64((1.0 + std::sqrt(1.0 + 8.0 * double(k))) / 2.0);
        while (b * (b - 1) / 2 > k)
            --b;
        while ((b + 1) * b / 2 <= k)
            ++b;
        const qint64 a = k - b * (b - 1) / 2;
        const qint64 first = userIds[qsizetype(a)];
        const qint64 second = userIds[qsizetype(b)];
        pairs.append(qMakePair(qMin(first, second), qMax(first, second)));
    }
    return pairs;
}
}
