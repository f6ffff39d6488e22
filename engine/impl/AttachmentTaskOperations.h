/*
 * Generates the bodies of a task engine's methods by pasting Kind into class, DAO, method and
 * event names. Writing methods first look up what is stored; a failed check is logged and ends the
 * call with neither a write nor an event, otherwise the DAO is written first and the event emitted
 * last, so a listener already finds the new state. The bulk delete is built on the listing and the
 * single delete, so each removed task gets its own event. The expanding class must supply
 * m_storage and the engineEvent signal, and its source must include the DAO and entity headers of
 * its Kind.
 */
#pragma once

// The task operations the upload and download task engines share, for Kind Upload or Download, in
// the engine's source: at most one task per attachment, created only for a stored attachment,
// replaced, deleted one by one or for a set of attachments (ids without a task are passed over),
// and listed; each change is announced with the task's engine event. Main thread only.

#include <engine/EngineEvents.h>
#include <engine/impl/EngineLog.h>

#include <storage/AttachmentDao.h>
#include <storage/Storage.h>

#include <persistent_data_entities/Attachment.h>

// With Kind as Upload, the first method becomes
// AttachmentUploadTaskEngineImpl::createAttachmentUploadTask and uses attachmentUploadTaskDao().
// Update checks for a stored task because insertOrReplace would otherwise create one; update and
// delete read the old task before writing, since their events carry it. For the bulk delete, take
// tasks for attachments 3, 5 and 8 and the ids {5, 8, 9}: 5 and 8 are deleted, while 9 is not
// looked up and logs nothing. It loops over a list returned by value, so deleting does not disturb
// the loop. An empty set returns before the tasks are read.
#define KORVEL_ATTACHMENT_TASK_OPERATIONS(Kind)                                                    \
    void Attachment##Kind##TaskEngineImpl::createAttachment##Kind##Task(const Attachment##Kind##Task& task) \
    {                                                                                              \
        const qint64 attachmentId = task.attachmentId();                                           \
        const Attachment attachment = m_storage->attachmentDao()->findAttachmentByAttachmentId(attachmentId); \
        if (attachment.isNull()) {                                                                 \
            engineCritical() << "Attachment not found by attachmentId=" << attachmentId;           \
            return;                                                                                \
        }                                                                                          \
        Attachment##Kind##TaskDao* dao = m_storage->attachment##Kind##TaskDao();                   \
        if (!dao->findAttachment##Kind##TaskByAttachmentId(attachmentId).isNull()) {               \
            engineCritical() << "Attachment" #Kind "Task is already created for this attachment:"  \
                             << attachment.toString();                                             \
            return;                                                                                \
        }                                                                                          \
        dao->insertOrReplaceAttachment##Kind##Task(task);                                          \
        emit engineEvent(Attachment##Kind##TaskCreatedEngineEvent(task, attachment));              \
    }                                                                                              \
                                                                                                   \
    void Attachment##Kind##TaskEngineImpl::updateAttachment##Kind##Task(const Attachment##Kind##Task& task) \
    {                                                                                              \
        Attachment##Kind##TaskDao* dao = m_storage->attachment##Kind##TaskDao();                   \
        const Attachment##Kind##Task stored = dao->findAttachment##Kind##TaskByAttachmentId(task.attachmentId()); \
        if (stored.isNull()) {                                                                     \
            engineCritical() << "Attachment" #Kind "Task not found by attachmentId=" << task.attachmentId(); \
            return;                                                                                \
        }                                                                                          \
        dao->insertOrReplaceAttachment##Kind##Task(task);                                          \
        emit engineEvent(Attachment##Kind##TaskUpdatedEngineEvent(task, stored));                  \
    }                                                                                              \
                                                                                                   \
    void Attachment##Kind##TaskEngineImpl::deleteAttachment##Kind##Task(qint64 attachmentId)       \
    {                                                                                              \
        Attachment##Kind##TaskDao* dao = m_storage->attachment##Kind##TaskDao();                   \
        const Attachment##Kind##Task stored = dao->findAttachment##Kind##TaskByAttachmentId(attachmentId); \
        if (stored.isNull()) {                                                                     \
            engineCritical() << "Attachment" #Kind "Task not found by attachmentId=" << attachmentId; \
            return;                                                                                \
        }                                                                                          \
        dao->deleteAttachment##Kind##TaskByAttachmentId(attachmentId);                             \
        emit engineEvent(Attachment##Kind##TaskDeletedEngineEvent(stored));                        \
    }                                                                                              \
                                                                                                   \
    void Attachment##Kind##TaskEngineImpl::deleteAttachment##Kind##TasksByAttachmentIds(const FlatSet<qint64>& attachmentIds) \
    {                                                                                              \
        if (attachmentIds.isEmpty())                                                               \
            return;                                                                                \
        for (const Attachment##Kind##Task& task : selectAllAttachment##Kind##Tasks()) {            \
            if (attachmentIds.contains(task.attachmentId()))                                       \
                deleteAttachment##Kind##Task(task.attachmentId());                                 \
        }                                                                                          \
    }                                                                                              \
                                                                                                   \
    Attachment##Kind##Task Attachment##Kind##TaskEngineImpl::findAttachment##Kind##TaskByAttachmentId(qint64 attachmentId) \
    {                                                                                              \
        return m_storage->attachment##Kind##TaskDao()->findAttachment##Kind##TaskByAttachmentId(attachmentId); \
    }                                                                                              \
                                                                                                   \
    QList<Attachment##Kind##Task> Attachment##Kind##TaskEngineImpl::selectAllAttachment##Kind##Tasks() \
    {                                                                                              \
        return m_storage->attachment##Kind##TaskDao()->selectAllAttachment##Kind##Tasks();         \
    }
