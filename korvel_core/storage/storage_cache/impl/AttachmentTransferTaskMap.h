#pragma once

// What the upload task cache and the download task cache are: every task of one kind in memory
// after the first use, by attachment id, loaded through the SQL DAO's select-all; writes go to the
// SQL DAO first and reach the map only when they returned.
//
// Main thread only; no locks. Once loaded, the map holds exactly the tasks of the database table,
// as long as every write of that table goes through here.

#include <QList>
#include <QMap>
#include <QString>

#include <qtaux_core/prime/ToStringBuilder.h>

#include <memory>

namespace storage_cache_impl
{
template <typename Dao, typename Task>
class AttachmentTransferTaskMap
{
public:
    // The SQL DAO's operations on this kind of task.
    struct Operations
    {
        void (Dao::*insertOrReplace)(const Task&);
        void (Dao::*remove)(qint64);
        QList<Task> (Dao::*selectAll)();
    };

    // The SQL DAO is not owned.
    AttachmentTransferTaskMap(Dao* dao, Operations operations) : m_dao(dao), m_operations(operations) {}

    void insertOrReplace(const Task& task)
    {
        (m_dao->*m_operations.insertOrReplace)(task);
        map().insert(task.attachmentId(), task);
    }
    void remove(qint64 attachmentId)
    {
        (m_dao->*m_operations.remove)(attachmentId);
        map().remove(attachmentId);
    }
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
            for (const Task& task : (m_dao->*m_operations.selectAll)())
                loaded->insert(task.attachmentId(), task);
            m_tasks = std::move(loaded);
        }
        return *m_tasks;
    }

    Dao* m_dao;
    Operations m_operations;
    std::unique_ptr<QMap<qint64, Task>> m_tasks;
};

// The cache of one kind, Attachment<Kind>TaskCache over Attachment<Kind>TaskDao, on the map above. The
// interface names differ by kind, which a template cannot spell; this is the one place they are written.
#define KORVEL_ATTACHMENT_TRANSFER_TASK_CACHE(Kind)                                                            \
    class Attachment##Kind##TaskCache : public Attachment##Kind##TaskDao                                       \
    {                                                                                                          \
    public:                                                                                                    \
        /* The SQL DAO; not owned. */                                                                          \
        explicit Attachment##Kind##TaskCache(Attachment##Kind##TaskDao* dao)                                   \
            : m_tasks(dao,                                                                                     \
                      {&Attachment##Kind##TaskDao::insertOrReplaceAttachment##Kind##Task,                      \
                       &Attachment##Kind##TaskDao::deleteAttachment##Kind##TaskByAttachmentId,                 \
                       &Attachment##Kind##TaskDao::selectAllAttachment##Kind##Tasks})                          \
        {                                                                                                      \
        }                                                                                                      \
                                                                                                               \
        void insertOrReplaceAttachment##Kind##Task(const Attachment##Kind##Task& task) override                \
        {                                                                                                      \
            m_tasks.insertOrReplace(task);                                                                     \
        }                                                                                                      \
        void deleteAttachment##Kind##TaskByAttachmentId(qint64 attachmentId) override                          \
        {                                                                                                      \
            m_tasks.remove(attachmentId);                                                                      \
        }                                                                                                      \
        Attachment##Kind##Task findAttachment##Kind##TaskByAttachmentId(qint64 attachmentId) override          \
        {                                                                                                      \
            return m_tasks.find(attachmentId);                                                                 \
        }                                                                                                      \
        /* In ascending attachment id order. */                                                                \
        QList<Attachment##Kind##Task> selectAllAttachment##Kind##Tasks() override { return m_tasks.all(); }    \
                                                                                                               \
        /* Attachment<Kind>TaskCache[2]: the number of tasks held, 0 before the first use. */                 \
        QString toString() const { return m_tasks.toString(KORVEL_SHORT_CLASS_NAME); }                         \
        void clear() { m_tasks.clear(); }                                                                      \
                                                                                                               \
    private:                                                                                                   \
        AttachmentTransferTaskMap<Attachment##Kind##TaskDao, Attachment##Kind##Task> m_tasks;                  \
    }
}
