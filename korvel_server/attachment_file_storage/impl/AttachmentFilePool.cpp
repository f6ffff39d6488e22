/*
 * Maps each attachment id to its open file object and drops the entry on request, whether the
 * object signals it or release() is called.
 */
#include "AttachmentFilePool.h"

#include <attachment_file_storage/impl/AttachmentFile.h>

#include <QDebug>

namespace attachment_file_storage_impl
{
AttachmentFilePool::AttachmentFilePool(KorvelServer* server, QObject* parent)
    : QObject(parent)
    , m_server(server)
{
}

AttachmentFilePool::~AttachmentFilePool()
{
    qDeleteAll(m_files);
}

AttachmentFile* AttachmentFilePool::attachmentFile(qint64 attachmentId, const QString& filePath)
{
    // An unknown id gets a null slot, filled through the reference. For a known id, filePath is
    // ignored.
    AttachmentFile*& file = m_files[attachmentId];
    if (!file) {
        file = new AttachmentFile(attachmentId, filePath, m_server);
        connect(file, &AttachmentFile::deleteFromAttachmentFilePoolRequested, this,
                &AttachmentFilePool::onDeleteFromAttachmentFilePoolRequested);
    }
    return file;
}

void AttachmentFilePool::release(qint64 attachmentId)
{
    if (AttachmentFile* file = m_files.value(attachmentId))
        onDeleteFromAttachmentFilePoolRequested(file);
}

void AttachmentFilePool::onDeleteFromAttachmentFilePoolRequested(AttachmentFile* file)
{
    // Matches the object, not its id, so a late request from an object already released cannot
    // evict its successor.
    for (auto it = m_files.begin(); it != m_files.end();) {
        if (it.value() == file)
            it = m_files.erase(it);
        else
            ++it;
    }
    // Closed now because deletion comes later, and a caller of release() needs the file closed on
    // return.
    file->close();
    file->deleteLater();
    qDebug() << "AttachmentFile-s count:" << m_files.size();
}
}

#include "moc_AttachmentFilePool.cpp"
