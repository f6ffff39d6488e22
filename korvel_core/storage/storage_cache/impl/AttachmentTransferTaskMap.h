#pragma once

// What the upload task cache and the download task cache share: every task of one kind in memory
// after the first use, by attachment id, loaded through the SQL DAO's select-all.
//
// Main thread only; no locks. Once loaded, the map holds exactly the tasks of the database table,
// as long as its owner patches it only after each successful write.

#include <QList>
#include <QMap>
#include <QString>

#include <functional>
#include <memory>

namespace storage_cache_impl
{
template <typename Task>
class AttachmentTransferTaskMap
{
public:
    explicit AttachmentTransferTaskMap(std::function<QList<Task>()> selectAll) : m_selectAll(std::move(selectAll)) {}

    void insertOrReplace(const Task& task) { map().insert(task.attachmentId(), task); }
    void remove(qint64 attachmentId) { map().remove(attachmentId); }
    // The null task when absent.
    Task find(qint64 attachmentId) { return map().value(attachmentId); }
    // In ascending attachment id order, whatever order the database gave.
    QList<Task> all() { return map().values(); }

    // Name[2]: the class name and the number of tasks held, 0 before the first use.
    QString toString(const QString& className) const
    {
        return className + QLatin1Char('[') + QString::number(m_tasks ? m_tasks->size() : 0) + QLatin1Char(']');
    }
    void clear() { m_tasks.reset(); }

private:
    QMap<qint64, Task>& map()
    {
        if (!m_tasks) {
            // Installed only once the read has returned; a later task of an id replaces an earlier.
            auto loaded = std::make_unique<QMap<qint64, Task>>();
            for (const Task& task : m_selectAll())
                loaded->insert(task.attachmentId(), task);
            m_tasks = std::move(loaded);
        }
        return *m_tasks;
    }

    std::function<QList<Task>()> m_selectAll;
    std::unique_ptr<QMap<qint64, Task>> m_tasks;
};
}
