#pragma once

// The disk sampling thread of one path, a child of the application object named
// "DiskUseInfoWorker"; monitors of one path share it. It runs while a monitor listens and is
// deleted once none does. Volume figures are read every second; a directory's file sizes are
// summed again at most once a minute, since walking a large attachments folder is costly.

#include <system_info_kit/DiskUseInfo.h>
#include <system_info_kit/impl/SamplingThread.h>

#include <QElapsedTimer>

namespace system_info_kit_impl
{

class DiskUseInfoWorker : public SamplingThread
{
    Q_OBJECT

public:
    static DiskUseInfoWorker* instance(const QString& path);
    ~DiskUseInfoWorker() override;

    QString path() const { return m_path; }
    void updateRunningState() override;

    // One sample of `path`; directory sums older than `sumInterval` ms are redone.
    DiskUseInfo sampleNow(qint64 sumIntervalMs = 60000);

Q_SIGNALS:
    void diskUseInfoChanged(const DiskUseInfo& info);

protected:
    void sample() override;

private:
    DiskUseInfoWorker(const QString& path, QObject* parent);

    const QString m_path;
    // Sampling thread only.
    qint64 m_directoryBytes = 0;
    QElapsedTimer m_sinceDirectorySum;
};

} // namespace system_info_kit_impl
