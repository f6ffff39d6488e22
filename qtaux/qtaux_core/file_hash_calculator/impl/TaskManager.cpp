/*
 * Starts one thread for hashing with a carousel living on it, and passes each added task to both.
 * At exit the thread must end before the carousel is deleted, as the carousel's slot runs there.
 */
#include <qtaux_core/file_hash_calculator/impl/TaskManager.h>

#include <qtaux_core/file_hash_calculator/impl/FileHashCalculatorTask.h>
#include <qtaux_core/file_hash_calculator/impl/TaskCarousel.h>

#include <execution_monitor/MonitoredThread.h>

namespace qtaux_core_file_hash_calculator_impl
{
TaskManager* TaskManager::instance()
{
    static TaskManager manager;
    return &manager;
}

TaskManager::TaskManager()
    // Under crash capture: a fault while hashing becomes a crash report naming this thread.
    : m_workerThread(std::make_unique<MonitoredThread>())
{
    m_workerThread->setObjectName("qtaux_core_file_hash_calculator_impl::TaskManager::m_workerThread");
    m_workerThread->start(QThread::InheritPriority);
    m_carousel = new TaskCarousel(m_workerThread.get());
}

TaskManager::~TaskManager()
{
    m_workerThread->quit();
    m_workerThread->wait();
    delete m_carousel;
}

void TaskManager::addTask(FileHashCalculatorTask* task)
{
    // The move comes first, since the worker may serve the task as soon as it is listed.
    task->moveToThread(m_workerThread.get());
    m_carousel->addTask(task);
}
}
