/*
 * Answers health queries from a snapshot that is refreshed on demand, so frequent callers share
 * one sampling and nothing is computed here between calls. serverHealth decides whether the stored
 * snapshot is too old; computeServerHealth builds a new one from the monitors set up in the
 * constructor and the current memory figures.
 */
#include "KorvelServerHealthProbe.h"

#include <engine/Engine.h>
#include <system_info_kit/CpuUseInfoMonitor.h>
#include <system_info_kit/DiskUseInfoMonitor.h>
#include <system_info_kit/RamUseInfo.h>

#include <QDateTime>

namespace
{
constexpr qint64 RecomputationIntervalMs = 1000;
}

// The engine is dereferenced for the database path, so it must not be null. Uptime counts from
// this construction.
KorvelServerHealthProbe::KorvelServerHealthProbe(Engine* engine, const QString& attachmentsDirPath, QObject* parent)
    : QObject(parent),
      m_startUtcMillis(QDateTime::currentMSecsSinceEpoch()),
      m_cpuUseInfoMonitor(CpuUseInfoMonitor::create(this)),
      m_databaseDiskUseInfoMonitor(DiskUseInfoMonitor::create(engine->databaseFilePathName(), this)),
      m_attachmentsDiskUseInfoMonitor(DiskUseInfoMonitor::create(attachmentsDirPath, this))
{
}

KorvelServerHealth KorvelServerHealthProbe::serverHealth()
{
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    // 0 means nothing has been computed yet. A snapshot exactly 1000 ms old is still returned; at
    // 1001 ms it is replaced.
    if (m_lastComputationUtcMillis == 0 || now - m_lastComputationUtcMillis > RecomputationIntervalMs) {
        m_serverHealth = computeServerHealth();
        m_lastComputationUtcMillis = m_serverHealth.samplingTimestampInMillis();
    }
    return m_serverHealth;
}

KorvelServerHealth KorvelServerHealthProbe::computeServerHealth() const
{
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    const DiskUseInfo database = m_databaseDiskUseInfoMonitor->diskUseInfo();
    // Only the used bytes of this one are reported; the disk total comes from the database's
    // monitor.
    const DiskUseInfo attachments = m_attachmentsDiskUseInfoMonitor->diskUseInfo();
    const CpuUseInfo cpu = m_cpuUseInfoMonitor->cpuUseInfo();
    const RamUseInfo ram = RamUseInfo::current();
    // Throughput is not measured: the four figures stay 0.
    return KorvelServerHealth(now - m_startUtcMillis, now, database.totalBytes, database.usedBytes, attachments.usedBytes,
                              ram.totalBytes, ram.availableBytes, ram.processWorkingSetBytes,
                              cpu.totalCpuUsageInPercents, cpu.cpuUsageByCurrentProcessInPercents,
                              cpu.cpuUsageByMainThreadInPercents, 0, 0, 0, 0);
}

#include "moc_KorvelServerHealthProbe.cpp"
