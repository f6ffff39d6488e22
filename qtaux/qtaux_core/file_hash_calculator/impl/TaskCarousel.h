#pragma once

// Serves the hashing tasks in turn on the worker thread: each service call gives one chunk to the
// next task and posts the next call, until it finds no task. Every added task starts one such
// chain; chains share the rotating index, so tasks are served in turn whatever chain serves them.
//
// Thread: lives on the worker thread; addTask may be called from any thread.

#include <qtaux_core/file_hash_calculator/impl/SynchronizedTaskList.h>

#include <QObject>

class QThread;

namespace qtaux_core_file_hash_calculator_impl
{
class FileHashCalculatorTask;

class TaskCarousel : public QObject
{
    Q_OBJECT

public:
    explicit TaskCarousel(QThread* workerThread);

    void addTask(FileHashCalculatorTask* task);

private Q_SLOTS:
    void onService();

private:
    void postService();

    QThread* const m_workerThread;
    SynchronizedTaskList m_tasks;
};
}
