/*
 * Hands out tasks in rotation under one mutex, so that adding, taking turns and removing can
 * happen on different threads.
 */
#include <qtaux_core/file_hash_calculator/impl/SynchronizedTaskList.h>

#include <qtaux_core/file_hash_calculator/impl/FileHashCalculatorTask.h>

#include <QDebug>

namespace qtaux_core_file_hash_calculator_impl
{
SynchronizedTaskList::~SynchronizedTaskList()
{
    const QMutexLocker locker(&m_mutex);
    // Tasks still listed are released through their own thread's event loop.
    for (FileHashCalculatorTask* task : std::as_const(m_tasks))
        task->deleteLater();
    m_tasks.clear();
}

void SynchronizedTaskList::add(FileHashCalculatorTask* task)
{
    const QMutexLocker locker(&m_mutex);
    if (m_tasks.contains(task)) {
        qCritical() << "Already contains this task";
        return;
    }
    m_tasks.append(task);
}

FileHashCalculatorTask* SynchronizedTaskList::next()
{
    const QMutexLocker locker(&m_mutex);
    const int index = m_nextIndex;
    FileHashCalculatorTask* task = index >= 0 && index < m_tasks.size() ? m_tasks[index] : nullptr;
    // Three tasks give indexes 0, 1, 2, 0. After removals the index may lie past the end; next
    // then returns null once and restarts at 0.
    m_nextIndex = index + 1 >= m_tasks.size() ? 0 : index + 1;
    return task;
}

void SynchronizedTaskList::remove(FileHashCalculatorTask* task)
{
    const QMutexLocker locker(&m_mutex);
    // Only unlists the task; it is not deleted here.
    m_tasks.removeAll(task);
}
}
