#pragma once

// The SQL of the upload and the download task DAOs, which are the same code over two tables of the
// same three columns: ATTACHMENT_ID (the key; at most one task per attachment), FILE_PATH_NAME
// (NULL reads as an empty text) and STATE (an unexpected number is logged by the state's fromInt
// and replaced). Only the table name differs, in AttachmentTransferTaskStatements.
//
// Main thread only, like the storage that owns it. Writes join the turn's batch transaction; a
// failed statement (a task for a missing attachment among them) is logged at critical level and
// thrown as StorageException named after the caller's site; a missing row is never an error.

#include <storage_impl/impl/BoundQuery.h>
#include <storage_impl/impl/DaoImplNeeds.h>
#include <storage_impl/impl/ReadRows.h>
#include <storage_impl/impl/SqlError.h>

#include <persistent_data_entities/AttachmentDownloadTask.h>
#include <persistent_data_entities/AttachmentUploadTask.h>

#include <QList>
#include <QSqlQuery>
#include <QVariant>

namespace storage_impl
{
template <typename Task>
struct AttachmentTransferTaskStatements;

// String literals, so the prepared-query pool can key them by address.
#define KORVEL_ATTACHMENT_TRANSFER_TASK_STATEMENTS(table)                                                      \
    static constexpr const char* CreateTable =                                                                 \
        "CREATE TABLE IF NOT EXISTS " table " (ATTACHMENT_ID INTEGER PRIMARY KEY, FILE_PATH_NAME TEXT, STATE " \
        "INTEGER NOT NULL, FOREIGN KEY (ATTACHMENT_ID) REFERENCES ATTACHMENT (ATTACHMENT_ID))";                \
    static constexpr const char* InsertOrReplace =                                                             \
        "INSERT OR REPLACE INTO " table " (ATTACHMENT_ID, FILE_PATH_NAME, STATE ) VALUES (?, ?, ?)";           \
    static constexpr const char* DeleteByAttachmentId = "DELETE FROM " table " WHERE ATTACHMENT_ID = ?";       \
    static constexpr const char* FindByAttachmentId = "SELECT * FROM " table " WHERE ATTACHMENT_ID = ?";       \
    static constexpr const char* SelectAll = "SELECT * FROM " table

template <>
struct AttachmentTransferTaskStatements<AttachmentUploadTask>
{
    KORVEL_ATTACHMENT_TRANSFER_TASK_STATEMENTS("ATTACHMENT_UPLOAD_TASK");
};

template <>
struct AttachmentTransferTaskStatements<AttachmentDownloadTask>
{
    KORVEL_ATTACHMENT_TRANSFER_TASK_STATEMENTS("ATTACHMENT_DOWNLOAD_TASK");
};

#undef KORVEL_ATTACHMENT_TRANSFER_TASK_STATEMENTS

template <typename Task>
class AttachmentTransferTaskTable
{
public:
    using Statements = AttachmentTransferTaskStatements<Task>;

    // Creates the table unless it exists; no index besides the key.
    explicit AttachmentTransferTaskTable(DaoImplNeeds* needs) : m_needs(needs)
    {
        m_needs->execSqlQuery(QString::fromLatin1(Statements::CreateTable));
    }

    // A second task for the same attachment replaces the first.
    void insertOrReplace(const Task& task, const StatementSite& site)
    {
        checkQuery(*execBound(m_needs->preparedQuery(Statements::InsertOrReplace), task.attachmentId(),
                              task.filePathName(), int(task.state().intValue())),
                   site);
    }

    void remove(qint64 attachmentId, const StatementSite& site)
    {
        checkQuery(*execBound(m_needs->preparedQuery(Statements::DeleteByAttachmentId), attachmentId), site);
    }

    // The null task when absent.
    Task find(qint64 attachmentId, const StatementSite& site)
    {
        return readFirstEntity(execBound(m_needs->preparedQuery(Statements::FindByAttachmentId), attachmentId), site,
                               &taskFromRow);
    }

    // In the order the database returns them.
    QList<Task> selectAll(const StatementSite& site)
    {
        QList<Task> tasks;
        forEachRow(execBound(m_needs->preparedQuery(Statements::SelectAll)), site,
                   [&](const QSqlQuery& row) { tasks.append(taskFromRow(row)); });
        return tasks;
    }

private:
    // Never null.
    static Task taskFromRow(const QSqlQuery& row)
    {
        using State = decltype(Task().state());
        return Task(row.value(0).toLongLong(), row.value(1).toString(), State::fromInt(row.value(2).toInt()));
    }

    DaoImplNeeds* m_needs;
};

// The SQL DAO of one kind, Attachment<Kind>TaskDaoImpl over Attachment<Kind>TaskDao: each operation of
// the interface on the table above, with its own site, so a failure is named
// "storage_impl::Attachment<Kind>TaskDaoImpl::<operation>". The interface names differ by kind, which a
// template cannot spell; this is the one place they are written.
#define KORVEL_ATTACHMENT_TRANSFER_TASK_DAO_IMPL(Kind)                                                         \
    class Attachment##Kind##TaskDaoImpl : public Attachment##Kind##TaskDao                                     \
    {                                                                                                          \
    public:                                                                                                    \
        /* Creates the table unless it exists. */                                                             \
        explicit Attachment##Kind##TaskDaoImpl(DaoImplNeeds* needs) : m_table(needs) {}                        \
                                                                                                               \
        void insertOrReplaceAttachment##Kind##Task(const Attachment##Kind##Task& task) override                \
        {                                                                                                      \
            m_table.insertOrReplace(task, KORVEL_STORAGE_HERE);                                                \
        }                                                                                                      \
        void deleteAttachment##Kind##TaskByAttachmentId(qint64 attachmentId) override                          \
        {                                                                                                      \
            m_table.remove(attachmentId, KORVEL_STORAGE_HERE);                                                 \
        }                                                                                                      \
        Attachment##Kind##Task findAttachment##Kind##TaskByAttachmentId(qint64 attachmentId) override          \
        {                                                                                                      \
            return m_table.find(attachmentId, KORVEL_STORAGE_HERE);                                            \
        }                                                                                                      \
        QList<Attachment##Kind##Task> selectAllAttachment##Kind##Tasks() override                              \
        {                                                                                                      \
            return m_table.selectAll(KORVEL_STORAGE_HERE);                                                     \
        }                                                                                                      \
                                                                                                               \
        static constexpr const char* CreateTableStatement =                                                    \
            AttachmentTransferTaskStatements<Attachment##Kind##Task>::CreateTable;                             \
                                                                                                               \
    private:                                                                                                   \
        AttachmentTransferTaskTable<Attachment##Kind##Task> m_table;                                           \
    }
}
