#pragma once

// The store of a server: its child named "attachment_file_storage_impl::AttachmentFileStorageImpl::instance",
// with the pool of open files and the engine-event handler that removes deleted attachments'
// files. Appends and reads go through the pool; whole-file writes, copies and thumbnails straight
// to the files. Main thread only.

#include <attachment_file_storage/AttachmentFileStorage.h>

class KorvelServer;

namespace attachment_file_storage_impl
{
class AttachmentFilePool;

class AttachmentFileStorageImpl : public AttachmentFileStorage
{
    Q_OBJECT

public:
    // The server's direct child of that name, made when there is none.
    static AttachmentFileStorageImpl* instance(KorvelServer* server);

    QString attachmentFilePath(qint64 attachmentId) override;
    bool removeAttachmentFile(qint64 attachmentId) override;
    AppendAttachmentChunkError appendAttachmentChunk(qint64 attachmentId, qint64 chunkOffset,
                                                     const QByteArray& chunkData, qint64 expectedFileSize) override;
    bool readAttachmentChunk(qint64 attachmentId, qint64 offset, qint32 length, QByteArray* out) override;
    bool writeAttachmentFile(qint64 attachmentId, const QByteArray& data) override;
    bool copyAttachmentFile(qint64 attachmentId, QSharedPointer<QFile> source) override;
    bool writeAttachmentThumbnail(qint64 attachmentId, const QByteArray& data) override;
    bool readAttachmentThumbnail(qint64 attachmentId, QByteArray* out) override;

    AttachmentFilePool* pool() const { return m_pool; }
    KorvelServer* server() const { return m_server; }

private:
    explicit AttachmentFileStorageImpl(KorvelServer* server);

    KorvelServer* m_server;
    AttachmentFilePool* m_pool;
};
}
