#pragma once

// One hashing job. Created on the caller's thread, then moved to the hashing worker, where the
// carousel calls onService once per turn until the task is finished: each call hashes at most
// 1 MiB and checks that the file has neither changed nor gone since the first call.
//
// Thread: after the move, only the worker touches it, except the interrupt flag (atomic, shared
// with the caller's side so that setting it never reaches a released task).

#include <qtaux_core/file_hash_calculator/FileHashCalculatorError.h>

#include <QByteArray>
#include <QCryptographicHash>
#include <QObject>

#include <atomic>
#include <memory>

namespace qtaux_core_file_hash_calculator_impl
{
class FileHashCalculatorTask : public QObject
{
    Q_OBJECT

public:
    static constexpr qint64 ChunkSize = 1048576;
    static constexpr qint64 ProgressIntervalMs = 500;

    FileHashCalculatorTask(QCryptographicHash::Algorithm algorithm, const QString& filePath, qint64 startPos,
                           qint64 endPos);
    ~FileHashCalculatorTask() override;

    void onService();
    void interrupt() { m_isInterrupted->store(true); }
    std::shared_ptr<std::atomic<bool>> interruptFlag() const { return m_isInterrupted; }
    bool isFinished() const { return m_isFinished; }

Q_SIGNALS:
    void finished(int fileError, const QByteArray& result);
    void progress(qint64 bytesProcessed, qint64 bytesTotal);

private:
    void finish(FileHashCalculatorError outcome);
    bool serviceFirstTime(qint64 fileSize, qint64 lastModifiedMs);

    const QString m_filePath;
    const qint64 m_startPos;
    qint64 m_endPos;
    qint64 m_fileSize = -1;
    qint64 m_lastModifiedMs = -1;
    qint64 m_currentPos = -1;
    std::shared_ptr<std::atomic<bool>> m_isInterrupted = std::make_shared<std::atomic<bool>>(false);
    bool m_isFinished = false;
    FileHashCalculatorError m_error = FileHashCalculatorError::UnspecifiedError;
    qint64 m_nextProgressReportMs;
    QCryptographicHash m_hash;
    QByteArray m_chunk;
};
}
