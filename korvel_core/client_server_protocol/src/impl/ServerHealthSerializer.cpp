/*
 * Packs one health sample into a flat run of numbers and rebuilds it. The reader fills three
 * arrays, one per number type, and passes them on by position, so the writer's append order, the
 * array sizes and the constructor's argument order form one contract.
 */
#include "ServerHealthSerializer.h"

#include <qtaux_core/serialization/ArgList.h>

#include <QDebug>

#include <array>

namespace client_server_protocol
{
bool ServerHealthSerializer::fromByteArray(const QByteArray& bytes, KorvelServerHealth* health)
{
    ArgList args;
    if (!ArgList::fromByteArray(bytes, &args)) {
        qCritical() << "Cannot create args";
        return false;
    }
    std::array<qint64, 8> sizes{};
    std::array<double, 3> cpu{};
    std::array<qint32, 4> rates{};
    // One index runs through all three loops: elements 0 to 7 fill sizes, 8 to 10 fill cpu and 11
    // to 14 fill rates.
    qint64 index = 0;
    bool ok = true;
    // After a failed read the && skips every later read, so the loops run out without touching the
    // remaining values.
    for (qint64& value : sizes)
        ok = ok && args.read(index++, &value);
    for (double& value : cpu)
        ok = ok && args.read(index++, &value);
    for (qint32& value : rates)
        ok = ok && args.read(index++, &value);
    if (!ok) {
        qCritical() << "Wrong args:" << args.toString();
        return false;
    }
    *health = KorvelServerHealth(sizes[0], sizes[1], sizes[2], sizes[3], sizes[4], sizes[5], sizes[6], sizes[7],
                                 cpu[0], cpu[1], cpu[2], rates[0], rates[1], rates[2], rates[3]);
    return true;
}

QByteArray ServerHealthSerializer::toByteArray(const KorvelServerHealth& health)
{
    // Position decides meaning: totalRamInBytes is the sixth append, so it comes back as sizes[5].
    // Swapping two appends of one type would still read successfully, but with the values
    // exchanged.
    ArgList args;
    args.append(health.serverUptimeInMillis());
    args.append(health.samplingTimestampInMillis());
    args.append(health.totalDiskSpaceInBytes());
    args.append(health.diskSpaceUsedByDatabaseInBytes());
    args.append(health.diskSpaceUsedByAttachmentsInBytes());
    args.append(health.totalRamInBytes());
    args.append(health.freeRamInBytes());
    args.append(health.ramUsedByCurrentProcessInBytes());
    args.append(health.totalCpuUsageInPercents());
    args.append(health.cpuUsageByCurrentProcessInPercents());
    args.append(health.cpuUsageByMainThreadInPercents());
    args.append(health.tcpDataInputInBytesPerSecond());
    args.append(health.tcpDataOutputInBytesPerSecond());
    args.append(health.udpDataInputInBytesPerSecond());
    args.append(health.udpDataOutputInBytesPerSecond());
    return args.toByteArray();
}
}
