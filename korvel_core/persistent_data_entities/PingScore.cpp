/*
 * Stores the latency and jitter exactly as given, with no range check, and renders both as
 * labelled decimal text for toString.
 */
#include "PingScore.h"

#include <qtaux_core/prime/ToStringBuilder.h>

PingScore::PingScore(qint16 latencyInMillis, qint16 jitterInMillis)
    : m_latencyInMillis(latencyInMillis)
    , m_jitterInMillis(jitterInMillis)
{
}

QString PingScore::toString() const
{
    ToStringBuilder builder(KORVEL_SHORT_CLASS_NAME);
    builder.add("m_latencyInMillis", QString::number(m_latencyInMillis));
    builder.add("m_jitterInMillis", QString::number(m_jitterInMillis));
    return builder.toString();
}
