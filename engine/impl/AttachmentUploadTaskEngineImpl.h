/*
 * Declares the engine that keeps upload tasks, each addressed by the id of its attachment. The
 * declarations must match the signatures that KORVEL_ATTACHMENT_TASK_OPERATIONS(Upload) generates,
 * so a change to one needs the same change in the other.
 */
#pragma once

// The attachment upload task engine over the storage; see AttachmentUploadTaskEngine.h.

#include <engine/AttachmentUploadTaskEngine.h>
#include <engine/EngineEvent.h>

class Engine;
class Storage;

namespace engine_impl
{
class AttachmentUploadTaskEngineImpl : public AttachmentUploadTaskEngine
{
    Q_OBJECT

public:
    AttachmentUploadTaskEngineImpl(Storage* storage, Engine* engine);

    void createAttachmentUploadTask(const AttachmentUploadTask& attachmentUploadTask) override;
    void updateAttachmentUploadTask(const AttachmentUploadTask& attachmentUploadTask) override;
    void deleteAttachmentUploadTask(qint64 attachmentId) override;
    void deleteAttachmentUploadTasksByAttachmentIds(const FlatSet<qint64>& attachmentIds) override;
    AttachmentUploadTask findAttachmentUploadTaskByAttachmentId(qint64 attachmentId) override;
    QList<AttachmentUploadTask> selectAllAttachmentUploadTasks() override;

signals:
    void engineEvent(const EngineEvent& event);

private:
    // The generated bodies use this member by name. It is borrowed from EngineImpl, which deletes
    // the storage before this object.
    Storage* m_storage;
    Engine* m_engine;
};
}
