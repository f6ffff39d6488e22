#include <qtaux_core/file_hash_calculator/impl/TaskCarousel.h>

#include <qtaux_core/file_hash_calculator/impl/FileHashCalculatorTask.h>

#include <QThread>

namespace qtaux_core_file_hash_calculator_impl
{
TaskCarousel::TaskCarousel(QThread* workerThread)
    : m_workerThread(workerThread)
{
    moveToThread(workerThread);
}

void TaskCarousel::addTask(FileHashCalculatorTask* task)
{
    m_tasks.add(task);
    postService();
}

// Always a queued call, also from the worker itself: the worker returns to its event loop
// between chunks and stays responsive.
void TaskCarousel::postService()
{
    QMetaObject::invokeMethod(this, &TaskCarousel::onService, Qt::QueuedConnection);
}

void TaskCarousel::onService()
{
    FileHashCalculatorTask* task = m_tasks.next();
    if (!task)
        return;
    task->onService();
    if (task->isFinished()) {
        m_tasks.remove(task);
        task->deleteLater();
    }
    postService();
}
}

#include "moc_TaskCarousel.cpp"
