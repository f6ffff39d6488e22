/*
 * Fills a health sample in one step and renders it as text, field by field. A sample has no
 * setters, so the long constructor is the one place where figures enter, and toString reads them
 * back without changing or checking them.
 */
#include "KorvelServerHealth.h"

#include <qtaux_core/prime/ToStringBuilder.h>

// Neighbouring parameters share a type, so two swapped arguments still compile and end up under
// the wrong name; callers must keep this order exactly. Figures are stored without range checks,
// for example free memory above total memory. The sample is marked not null even when every figure
// is 0, which keeps a real all-zero sample apart from a default one.
KorvelServerHealth::KorvelServerHealth(qint64 serverUptimeInMillis,
                                       qint64 samplingTimestampInMillis,
                                       qint64 totalDiskSpaceInBytes,
                                       qint64 diskSpaceUsedByDatabaseInBytes,
                                       qint64 diskSpaceUsedByAttachmentsInBytes,
                                       qint64 totalRamInBytes,
                                       qint64 freeRamInBytes,
                                       qint64 ramUsedByCurrentProcessInBytes,
                                       double totalCpuUsageInPercents,
                                       double cpuUsageByCurrentProcessInPercents,
                                       double cpuUsageByMainThreadInPercents,
                                       qint32 tcpDataInputInBytesPerSecond,
                                       qint32 tcpDataOutputInBytesPerSecond,
                                       qint32 udpDataInputInBytesPerSecond,
                                       qint32 udpDataOutputInBytesPerSecond)
    : m_isNull(false)
    , m_serverUptimeInMillis(serverUptimeInMillis)
    , m_samplingTimestampInMillis(samplingTimestampInMillis)
    , m_totalDiskSpaceInBytes(totalDiskSpaceInBytes)
    , m_diskSpaceUsedByDatabaseInBytes(diskSpaceUsedByDatabaseInBytes)
    , m_diskSpaceUsedByAttachmentsInBytes(diskSpaceUsedByAttachmentsInBytes)
    , m_totalRamInBytes(totalRamInBytes)
    , m_freeRamInBytes(freeRamInBytes)
    , m_ramUsedByCurrentProcessInBytes(ramUsedByCurrentProcessInBytes)
    , m_totalCpuUsageInPercents(totalCpuUsageInPercents)
    , m_cpuUsageByCurrentProcessInPercents(cpuUsageByCurrentProcessInPercents)
    , m_cpuUsageByMainThreadInPercents(cpuUsageByMainThreadInPercents)
    , m_tcpDataInputInBytesPerSecond(tcpDataInputInBytesPerSecond)
    , m_tcpDataOutputInBytesPerSecond(tcpDataOutputInBytesPerSecond)
    , m_udpDataInputInBytesPerSecond(udpDataInputInBytesPerSecond)
    , m_udpDataOutputInBytesPerSecond(udpDataOutputInBytesPerSecond)
{
}

// A null sample gets no short form: it prints its null flag followed by all its zero figures. A
// new field has to be added here by hand, unlike in operator==, which picks it up by itself.
QString KorvelServerHealth::toString() const
{
    // Six significant digits, not six decimals: 12.3456789 becomes "12.3457" and 100.0 becomes
    // "100". Very small values switch to exponent form, so 0.00001234 becomes "1.234e-05".
    const auto percent = [](double value) { return QString::number(value, 'g', 6); };
    ToStringBuilder builder(KORVEL_SHORT_CLASS_NAME);
    builder.add("m_isNull", m_isNull);
    // Integers are written as full decimal digits, so byte counts and timestamps lose nothing,
    // unlike the rounded percentages below.
    builder.add("m_serverUptimeInMillis", QString::number(m_serverUptimeInMillis));
    builder.add("m_samplingTimestampInMillis", QString::number(m_samplingTimestampInMillis));
    builder.add("m_totalDiskSpaceInBytes", QString::number(m_totalDiskSpaceInBytes));
    builder.add("m_diskSpaceUsedByDatabaseInBytes", QString::number(m_diskSpaceUsedByDatabaseInBytes));
    builder.add("m_diskSpaceUsedByAttachmentsInBytes", QString::number(m_diskSpaceUsedByAttachmentsInBytes));
    builder.add("m_totalRamInBytes", QString::number(m_totalRamInBytes));
    builder.add("m_freeRamInBytes", QString::number(m_freeRamInBytes));
    builder.add("m_ramUsedByCurrentProcessInBytes", QString::number(m_ramUsedByCurrentProcessInBytes));
    builder.add("m_totalCpuUsageInPercents", percent(m_totalCpuUsageInPercents));
    builder.add("m_cpuUsageByCurrentProcessInPercents", percent(m_cpuUsageByCurrentProcessInPercents));
    builder.add("m_cpuUsageByMainThreadInPercents", percent(m_cpuUsageByMainThreadInPercents));
    builder.add("m_tcpDataInputInBytesPerSecond", QString::number(m_tcpDataInputInBytesPerSecond));
    builder.add("m_tcpDataOutputInBytesPerSecond", QString::number(m_tcpDataOutputInBytesPerSecond));
    builder.add("m_udpDataInputInBytesPerSecond", QString::number(m_udpDataInputInBytesPerSecond));
    builder.add("m_udpDataOutputInBytesPerSecond", QString::number(m_udpDataOutputInBytesPerSecond));
    return builder.toString();
}
