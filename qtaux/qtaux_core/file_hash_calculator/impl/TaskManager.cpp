#include <qtaux_core/file_hash_calculator/impl/TaskManager.h>

#include <qtaux_core/file_hash_calculator/impl/FileHashCalculatorTask.h>
#include <qtaux_core/file_hash_calculator/impl/TaskCarousel.h>

namespace qtaux_core_file_hash_calculator_impl
{
namespace
{
// The one place that decides what thread the hashing runs on. It is meant to run under crash
// capture (a MonitoredThread of the execution monitor); a plain QThread until that library is
// linked here.
std::unique_ptr<QThread> createWorkerThread()
{
    return std::make_unique<QThread>();
}
}

TaskManager* TaskManager::instance()
{
    static TaskManager manager;
    return &manager;
}

TaskManager::TaskManager()
    : m_workerThread(createWorkerThread())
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
    task->moveToThread(m_workerThread.get());
    m_carousel->addTask(task);
}
}
