#include "PingTimes.h"

#include <qtaux_core/prime/ToStringBuilder.h>

PingTimes::PingTimes(const Map& timesByUserId)
    : m_timesByUserId(timesByUserId)
{
}

void PingTimes::insert(qint64 userId, const QList<qint16>& roundTripTimesInMillis)
{
    // QMultiMap::insert puts a new value before the ones already under the key; the hint form after them.
    m_timesByUserId.insert(m_timesByUserId.upperBound(userId), userId, roundTripTimesInMillis);
}

QString PingTimes::toString() const
{
    ToStringBuilder builder(KORVEL_SHORT_CLASS_NAME);
    for (auto it = m_timesByUserId.cbegin(); it != m_timesByUserId.cend(); ++it)
        builder.appendInt64List(QString::number(it.key()), QList<qint64>(it.value().cbegin(), it.value().cend()));
    return builder.toString();
}
