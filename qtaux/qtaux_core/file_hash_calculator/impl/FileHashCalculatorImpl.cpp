/*
 * Runs one task at a time and keeps its outcome. The shared interrupt flag doubles as the running
 * marker: start stores it, onFinished drops it, and a second start in between is refused.
 */
#include <qtaux_core/file_hash_calculator/impl/FileHashCalculatorImpl.h>

#include <qtaux_core/file_hash_calculator/impl/FileHashCalculatorTask.h>
#include <qtaux_core/file_hash_calculator/impl/TaskManager.h>

#include <QDebug>

namespace qtaux_core_file_hash_calculator_impl
{
FileHashCalculatorImpl::FileHashCalculatorImpl(QCryptographicHash::Algorithm algorithm, const QString& filePath,
                                               qint64 startPos, qint64 endPos, QObject* parent)
    : QObject(parent)
    , m_algorithm(algorithm)
    , m_filePath(filePath)
    , m_startPos(startPos)
    , m_endPos(endPos)
{
}

FileHashCalculatorImpl::~FileHashCalculatorImpl()
{
    // The task ends itself on its next turn after seeing the flag; it is not deleted from here.
    if (m_task)
        m_task->store(true);
}

void FileHashCalculatorImpl::start()
{
    if (m_task) {
        qCritical() << "Already started;";
        return;
    }
    m_error = FileHashCalculatorError::NoError;
    m_result.clear();
    auto* task = new FileHashCalculatorTask(m_algorithm, m_filePath, m_startPos, m_endPos);
    // Taken before addTask, because the task belongs to the worker afterwards. The connections
    // below must also exist by then, or early signals would be lost.
    m_task = task->interruptFlag();
    connect(task, &FileHashCalculatorTask::progress, this, &FileHashCalculatorImpl::onProgress);
    connect(task, &FileHashCalculatorTask::finished, this, &FileHashCalculatorImpl::onFinished);
    TaskManager::instance()->addTask(task);
}

void FileHashCalculatorImpl::onProgress(qint64 bytesProcessed, qint64 bytesTotal)
{
    emit progress(bytesProcessed, bytesTotal);
}

void FileHashCalculatorImpl::onFinished(int fileHashCalculatorError, const QByteArray& result)
{
    // Cleared, and the outcome stored, before finished() is emitted, so a connected slot can read
    // the results or call start() again.
    m_task.reset();
    m_error = FileHashCalculatorError::fromInt(fileHashCalculatorError);
    m_result = result;
    emit finished();
}
}

#include "moc_FileHashCalculatorImpl.cpp"
