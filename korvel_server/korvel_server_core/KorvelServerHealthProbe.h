#pragma once

// "How is the server doing": uptime, disk use of the database and the attachments, memory and
// CPU, as one health record. Recomputed at most once a second, so requests in a burst share one
// sample. CPU and disk figures are 0 until their first samples arrive. Main thread only.

#include <persistent_data_entities/KorvelServerHealth.h>

#include <QObject>

class CpuUseInfoMonitor;
class DiskUseInfoMonitor;
class Engine;

class KorvelServerHealthProbe : public QObject
{
    Q_OBJECT

public:
    KorvelServerHealthProbe(Engine* engine, const QString& attachmentsDirPath, QObject* parent);

    KorvelServerHealth serverHealth();
    // When the probe, made with the server, was created: UTC milliseconds.
    qint64 startUtcMillis() const { return m_startUtcMillis; }

private:
    KorvelServerHealth computeServerHealth() const;

    KorvelServerHealth m_serverHealth;
    const qint64 m_startUtcMillis;
    qint64 m_lastComputationUtcMillis = 0;
    CpuUseInfoMonitor* m_cpuUseInfoMonitor;
    DiskUseInfoMonitor* m_databaseDiskUseInfoMonitor;
    DiskUseInfoMonitor* m_attachmentsDiskUseInfoMonitor;
};
