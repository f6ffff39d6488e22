#pragma once

// The caller-side half of a FileHashCalculator: starts a task on the hashing worker and turns the
// task's queued signals into the calculator's outcome.
//
// Thread: the caller's thread only. It never touches a task after handing it to the worker; it
// shares only the task's interrupt flag, which stays valid however long either side lives.

#include <qtaux_core/file_hash_calculator/FileHashCalculatorError.h>

#include <QByteArray>
#include <QCryptographicHash>
#include <QObject>

#include <atomic>
#include <memory>

namespace qtaux_core_file_hash_calculator_impl
{
class FileHashCalculatorImpl : public QObject
{
    Q_OBJECT

public:
    FileHashCalculatorImpl(QCryptographicHash::Algorithm algorithm, const QString& filePath, qint64 startPos,
                           qint64 endPos, QObject* parent);
    ~FileHashCalculatorImpl() override;

    void start();
    const FileHashCalculatorError& error() const { return m_error; }
    const QByteArray& result() const { return m_result; }

Q_SIGNALS:
    void progress(qint64 bytesProcessed, qint64 bytesTotal);
    void finished();

private Q_SLOTS:
    void onProgress(qint64 bytesProcessed, qint64 bytesTotal);
    void onFinished(int fileHashCalculatorError, const QByteArray& result);

private:
    const QCryptographicHash::Algorithm m_algorithm;
    const QString m_filePath;
    const qint64 m_startPos;
    const qint64 m_endPos;
    // The running task's interrupt flag; null while no task runs.
    std::shared_ptr<std::atomic<bool>> m_task;
    FileHashCalculatorError m_error = FileHashCalculatorError::NoError;
    QByteArray m_result;
};
}
