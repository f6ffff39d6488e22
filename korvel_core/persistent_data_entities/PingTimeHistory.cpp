#include "PingTimeHistory.h"

#include <cstdlib>

void PingTimeHistory::add(qint16 roundTripTimeInMillis)
{
    m_values.append(roundTripTimeInMillis);
    // QList drops its first element by moving its start, without copying the rest.
    while (m_values.size() > MaxSize)
        m_values.removeFirst();
}

void PingTimeHistory::clear()
{
    m_values.clear();
}

QList<qint16> PingTimeHistory::latest(int count) const
{
    if (count <= 0)
        return {};
    if (count >= m_values.size())
        return m_values;
    return m_values.mid(m_values.size() - count);
}

PingScore PingTimeHistory::pingScore() const
{
    const qsizetype n = m_values.size();
    if (n == 0)
        return PingScore(0, 0);

    // At most 64 values of at most 32767 each: 32-bit sums cannot overflow.
    qint32 sum = 0;
    qint32 differenceSum = 0;
    for (qsizetype i = 0; i < n; ++i) {
        sum += m_values[i];
        if (i > 0)
            differenceSum += std::abs(qint32(m_values[i]) - qint32(m_values[i - 1]));
    }
    const qint32 jitter = n == 1 ? 0 : differenceSum / qint32(n - 1);
    return PingScore(qint16(sum / qint32(n)), qint16(jitter));
}
