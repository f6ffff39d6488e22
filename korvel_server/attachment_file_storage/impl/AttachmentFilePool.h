#pragma once

// The attachment files held open between operations, one object per attachment id, made on first
// use. A released object leaves the hash at once and is deleted on the next event-loop turn, so
// one that asks for release during an append finishes that append first. The pool owns the
// objects and deletes those still held when it goes. Main thread only.

#include <QHash>
#include <QObject>

class KorvelServer;

namespace attachment_file_storage_impl
{
class AttachmentFile;

class AttachmentFilePool : public QObject
{
    Q_OBJECT

public:
    AttachmentFilePool(KorvelServer* server, QObject* parent);
    ~AttachmentFilePool() override;

    AttachmentFile* attachmentFile(qint64 attachmentId, const QString& filePath);
    // Drops the id's object at once, so its open file never outlives a removal.
    void release(qint64 attachmentId);
    qsizetype count() const { return m_files.size(); }

private Q_SLOTS:
    void onDeleteFromAttachmentFilePoolRequested(attachment_file_storage_impl::AttachmentFile* file);

private:
    KorvelServer* m_server;
    QHash<qint64, AttachmentFile*> m_files;
};
}
