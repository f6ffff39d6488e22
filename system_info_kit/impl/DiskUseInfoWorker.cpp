/*
 * Samples the volume and the size of one path, with one worker per path string. Workers are found
 * again by object name among the application's children, so that object must exist before the
 * first monitor. A worker without listeners stops, gives up its name and deletes itself.
 */
#include "DiskUseInfoWorker.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QFileInfo>
#include <QMetaMethod>
#include <QStorageInfo>

namespace system_info_kit_impl
{

namespace
{
const char* const WorkerName = "DiskUseInfoWorker";

qint64 sumOfFileSizes(const QString& directory)
{
    // Adds up file lengths, not the blocks they occupy; an empty directory gives 0.
    qint64 sum = 0;
    // Files only, no symbolic links, no hidden files (QDir's defaults leave hidden ones out).
    QDirIterator it(directory, QDir::Files | QDir::NoSymLinks, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        sum += it.fileInfo().size();
    }
    return sum;
}
} // namespace

DiskUseInfoWorker::DiskUseInfoWorker(const QString& path, QObject* parent) : SamplingThread(parent), m_path(path)
{
    setObjectName(QLatin1String(WorkerName));
}

DiskUseInfoWorker* DiskUseInfoWorker::instance(const QString& path)
{
    qRegisterMetaType<DiskUseInfo>("DiskUseInfo");
    QCoreApplication* application = QCoreApplication::instance();
    const auto workers = application->findChildren<DiskUseInfoWorker*>(QLatin1String(WorkerName), Qt::FindDirectChildrenOnly);
    for (DiskUseInfoWorker* worker : workers) {
        if (worker->path() == path)
            return worker;
    }
    return new DiskUseInfoWorker(path, application);
}

DiskUseInfoWorker::~DiskUseInfoWorker()
{
    if (isRunning())
        stopWorkerThread();
}

void DiskUseInfoWorker::updateRunningState()
{
    // Looks at the connections as they are now: if a new monitor of the path connected before this
    // delayed check ran, the worker simply carries on.
    const bool listened = isSignalConnected(QMetaMethod::fromSignal(&DiskUseInfoWorker::diskUseInfoChanged));
    if (listened && !isRunning()) {
        start(QThread::LowestPriority);
    } else if (!listened) {
        if (isRunning())
            stopWorkerThread();
        // A later monitor of the path makes a new worker: this one must not be found again.
        setObjectName(QString());
        // Deferred because this can run inside a timer callback that belongs to the worker itself.
        deleteLater();
    }
}

DiskUseInfo DiskUseInfoWorker::sampleNow(qint64 sumIntervalMs)
{
    const QFileInfo info(m_path);
    if (!info.exists())
        return DiskUseInfo();
    // A file is looked up through its parent directory, a directory through itself.
    const QStorageInfo volume(info.isDir() ? info.absoluteFilePath() : info.absolutePath());
    qint64 used = 0;
    if (info.isFile()) {
        used = info.size();
    } else {
        // The first call has no valid timer and so always sums; an interval of 0 sums on every
        // call.
        if (!m_sinceDirectorySum.isValid() || m_sinceDirectorySum.elapsed() >= sumIntervalMs) {
            m_directoryBytes = sumOfFileSizes(m_path);
            // Started after the walk, so the time the walk took does not count towards the
            // interval.
            m_sinceDirectorySum.start();
        }
        used = m_directoryBytes;
    }
    return DiskUseInfo(m_path, volume.bytesTotal(), volume.bytesFree(), used);
}

void DiskUseInfoWorker::sample()
{
    Q_EMIT diskUseInfoChanged(sampleNow());
}

} // namespace system_info_kit_impl

#include "moc_DiskUseInfoWorker.cpp"
