#pragma once

// The process-wide owner of the hashing worker thread and the carousel that runs on it. Built on
// first use; at process exit it stops the worker's event loop and waits for the thread.
//
// Thread: instance and addTask from any thread; addTask must run on the thread the task lives in.

#include <QThread>

#include <memory>

namespace qtaux_core_file_hash_calculator_impl
{
class FileHashCalculatorTask;
class TaskCarousel;

class TaskManager
{
public:
    static TaskManager* instance();
    ~TaskManager();
    Q_DISABLE_COPY_MOVE(TaskManager)

    // Moves the task to the worker thread and gives it its turns there.
    void addTask(FileHashCalculatorTask* task);
    QThread* workerThread() const { return m_workerThread.get(); }

private:
    TaskManager();

    std::unique_ptr<QThread> m_workerThread;
    TaskCarousel* m_carousel = nullptr;
};
}
