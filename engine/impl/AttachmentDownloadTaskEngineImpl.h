#pragma once

// The attachment download task engine over the storage; see AttachmentDownloadTaskEngine.h.
// At construction it starts the hourly clean-up of stale completed tasks on the creating thread.

#include <engine/AttachmentDownloadTaskEngine.h>
#include <engine/EngineEvent.h>

#include <QTimer>

class Engine;
class Storage;

namespace engine_impl
{
class AttachmentDownloadTaskEngineImpl : public AttachmentDownloadTaskEngine
{
    Q_OBJECT

public:
    AttachmentDownloadTaskEngineImpl(Storage* storage, Engine* engine);

    void createAttachmentDownloadTask(const AttachmentDownloadTask& attachmentDownloadTask) override;
    void updateAttachmentDownloadTask(const AttachmentDownloadTask& attachmentDownloadTask) override;
    void deleteAttachmentDownloadTask(qint64 attachmentId) override;
    void deleteAttachmentDownloadTasksByAttachmentIds(const FlatSet<qint64>& attachmentIds) override;
    AttachmentDownloadTask findAttachmentDownloadTaskByAttachmentId(qint64 attachmentId) override;
    QList<AttachmentDownloadTask> selectAllAttachmentDownloadTasks() override;
    void deleteStaleCompletedAttachmentDownloadTasks() override;

signals:
    void engineEvent(const EngineEvent& event);

private:
    Storage* m_storage;
    Engine* m_engine;
    // Runs the hourly clean-up; a child of this engine.
    QTimer* m_staleDownloadTaskTimer;
};
}
