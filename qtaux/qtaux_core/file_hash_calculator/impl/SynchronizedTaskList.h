#pragma once

// The hashing tasks waiting for their turns, in order of addition, and the rotating index of the
// one to serve next, so that every task gets one chunk in turn.
//
// Thread: any; every operation holds the mutex for its whole duration. The list owns its tasks
// until they are removed.

#include <QList>
#include <QMutex>

namespace qtaux_core_file_hash_calculator_impl
{
class FileHashCalculatorTask;

class SynchronizedTaskList
{
public:
    SynchronizedTaskList() = default;
    ~SynchronizedTaskList();
    Q_DISABLE_COPY_MOVE(SynchronizedTaskList)

    void add(FileHashCalculatorTask* task);
    // The task at the rotating index, or nullptr when the index has run past the end.
    FileHashCalculatorTask* next();
    void remove(FileHashCalculatorTask* task);

private:
    QMutex m_mutex;
    QList<FileHashCalculatorTask*> m_tasks;
    int m_nextIndex = 0;
};
}
