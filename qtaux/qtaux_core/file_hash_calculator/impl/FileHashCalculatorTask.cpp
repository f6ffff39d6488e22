/*
 * Hashes a byte range in steps, one chunk per onService call, keeping the position and the running
 * hash between calls. The first call records the file's size and modification time and settles the
 * range; later calls compare the file with that record before reading on. Each path that ends the
 * job goes through finish, after which further calls do nothing. A range of 2621440 bytes takes
 * three calls: 1048576, 1048576 and 524288.
 */
#include <qtaux_core/file_hash_calculator/impl/FileHashCalculatorTask.h>

#include <QDateTime>
#include <QDebug>
#include <QFile>
#include <QFileInfo>

#include <chrono>

namespace qtaux_core_file_hash_calculator_impl
{
namespace
{
// Progress pacing only; monotonic, so a clock change neither floods nor silences the reports.
qint64 nowMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}
}

FileHashCalculatorTask::FileHashCalculatorTask(QCryptographicHash::Algorithm algorithm, const QString& filePath,
                                               qint64 startPos, qint64 endPos)
    : m_filePath(filePath)
    , m_startPos(startPos)
    , m_endPos(endPos)
    , m_nextProgressReportMs(nowMs() + ProgressIntervalMs)
    , m_hash(algorithm)
{
}

FileHashCalculatorTask::~FileHashCalculatorTask()
{
    qDebug() << "Deleted";
}

// Marks the job finished before emitting. The outcome travels as an int, which, like QByteArray,
// is a built-in metatype and can be queued between threads without registration. Only NoError
// carries a hash.
void FileHashCalculatorTask::finish(FileHashCalculatorError outcome)
{
    m_error = outcome;
    m_isFinished = true;
    emit finished(outcome.intValue(), outcome == FileHashCalculatorError::NoError ? m_hash.result() : QByteArray());
}

// Records what the file looks like at the start and checks the range; false when finished.
bool FileHashCalculatorTask::serviceFirstTime(qint64 fileSize, qint64 lastModifiedMs)
{
    // Leaving -1 here also ends the first-call state that onService tests for.
    m_fileSize = fileSize;
    if (m_endPos == -1)
        m_endPos = m_fileSize;
    m_lastModifiedMs = lastModifiedMs;
    // A start equal to the file size is allowed and gives an empty range.
    if (m_startPos < 0 || m_startPos > m_fileSize) {
        qCritical() << "Invalid m_startPos=" << m_startPos << "; m_fileSize=" << m_fileSize;
        finish(FileHashCalculatorError::RangeIsOutOfBoundsError);
        return false;
    }
    m_currentPos = m_startPos;
    // Tested after -1 has been replaced by the file size, so any other negative end is refused.
    if (m_endPos < m_startPos || m_endPos > m_fileSize) {
        qCritical() << "Invalid m_endPos=" << m_endPos << "; m_startPos=" << m_startPos << ", m_fileSize=" << m_fileSize;
        finish(FileHashCalculatorError::RangeIsOutOfBoundsError);
        return false;
    }
    return true;
}

void FileHashCalculatorTask::onService()
{
    if (m_isFinished)
        return;
    // Looked at once per turn, so a chunk already being read is completed before the interruption
    // takes effect.
    if (m_isInterrupted->load()) {
        finish(FileHashCalculatorError::InterruptedError);
        return;
    }
    const QFileInfo info(m_filePath);
    const bool exists = info.exists();
    const qint64 lastModifiedMs = exists ? info.lastModified().toMSecsSinceEpoch() : -1;
    // A missing file means NoSuchFileError only on this first turn; later the same condition
    // counts as a deletion.
    if (m_fileSize == -1) {
        if (!exists) {
            finish(FileHashCalculatorError::NoSuchFileError);
            return;
        }
        if (!serviceFirstTime(info.size(), lastModifiedMs))
            return;
    }
    if (!exists) {
        finish(FileHashCalculatorError::FileDeletedDuringProcessingError);
        return;
    }
    // On the first turn this compares the record with the values it was just made from, so it
    // passes.
    if (info.size() != m_fileSize || lastModifiedMs != m_lastModifiedMs) {
        finish(FileHashCalculatorError::FileModifiedDuringProcessingError);
        return;
    }
    if (m_currentPos < 0 || m_currentPos > m_fileSize) {
        qCritical() << "Invalid m_currentPos=" << m_currentPos << "; m_fileSize=" << m_fileSize;
        finish(FileHashCalculatorError::RangeIsOutOfBoundsError);
        return;
    }

    QFile file(m_filePath);
    // The file is opened anew on each turn, so the position has to be restored from m_currentPos.
    if (!file.open(QIODevice::ReadOnly) || !file.seek(m_currentPos) || file.pos() != m_currentPos) {
        finish(FileHashCalculatorError::FileReadError);
        return;
    }
    // Zero for an empty range: nothing is read, and the job finishes on this turn with the hash of
    // no data.
    const qint64 wanted = qMin(m_endPos - m_currentPos, ChunkSize);
    if (wanted > 0) {
        m_chunk.resize(qsizetype(wanted));
        const qint64 count = file.read(m_chunk.data(), wanted);
        // The file ended early or failed: going on would spin or give a wrong hash.
        if (count <= 0) {
            finish(FileHashCalculatorError::FileReadError);
            return;
        }
        // A read may return fewer bytes than wanted. Only those are hashed and counted, and the
        // next turn continues from there.
        m_hash.addData(QByteArrayView(m_chunk.constData(), qsizetype(count)));
        m_currentPos += count;
    }
    file.close();

    if (m_currentPos > m_endPos) {
        qCritical() << "m_endPos < m_currentPos";
        finish(FileHashCalculatorError::RangeIsOutOfBoundsError);
    } else if (m_currentPos == m_endPos) {
        emit progress(m_currentPos, m_fileSize);
        finish(FileHashCalculatorError::NoError);
        qDebug() << m_hash.result().toHex();
    } else if (const qint64 now = nowMs(); m_nextProgressReportMs < now) {
        // Counted from now rather than from the missed due time, so a slow turn is not followed by
        // a burst of reports.
        m_nextProgressReportMs = now + ProgressIntervalMs;
        emit progress(m_currentPos - m_startPos, m_endPos - m_startPos);
    }
}
}

#include "moc_FileHashCalculatorTask.cpp"
