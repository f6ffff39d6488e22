/*
 * Turns attachment ids into paths and passes the work on. Chunked appends and reads go through the
 * pool, so that successive calls for one attachment share an open file, while whole files and
 * thumbnails go straight to the file functions. The constructor names the object, which is how
 * instance() finds it again under the server, and creates the handler that gets the store and the
 * engine.
 */
#include "AttachmentFileStorageImpl.h"

#include <attachment_file_storage/impl/AttachmentFile.h>
#include <attachment_file_storage/impl/AttachmentFilePaths.h>
#include <attachment_file_storage/impl/AttachmentFilePool.h>
#include <attachment_file_storage/impl/EngineEventHandler.h>

#include <korvel_server_core/KorvelServer.h>

#include <qtaux_core/misc/FileUtil.h>

#include <QFile>
#include <QFileInfo>

namespace attachment_file_storage_impl
{
namespace
{
const QString& instanceName()
{
    static const QString name = QStringLiteral("attachment_file_storage_impl::AttachmentFileStorageImpl::instance");
    return name;
}

QString parentDirOf(const QString& path)
{
    // Cuts at the last slash: "/data/ab/cd/ef" gives "/data/ab/cd".
    return path.left(path.lastIndexOf(u'/'));
}

bool writeWholeFile(const QString& path, const QByteArray& data)
{
    // The order matters: the folder must exist before the write, and the file before its
    // permissions are set. The first failure skips the rest.
    return ensureDirectoryExists(parentDirOf(path)) && FileUtil::writeAll(path, data) && makeFilePrivate(path);
}
}

AttachmentFileStorageImpl* AttachmentFileStorageImpl::instance(KorvelServer* server)
{
    if (auto* store = server->findChild<AttachmentFileStorageImpl*>(instanceName(), Qt::FindDirectChildrenOnly))
        return store;
    return new AttachmentFileStorageImpl(server);
}

AttachmentFileStorageImpl::AttachmentFileStorageImpl(KorvelServer* server)
    : AttachmentFileStorage(server)
    , m_server(server)
    , m_pool(new AttachmentFilePool(server, this))
{
    // Without this name instance() would not find the store and would make another on each call.
    setObjectName(instanceName());
    new EngineEventHandler(this, server->engine());
}

QString AttachmentFileStorageImpl::attachmentFilePath(qint64 attachmentId)
{
    return makeAttachmentFilePath(m_server->config().attachmentsDirPath(), attachmentId);
}

bool AttachmentFileStorageImpl::removeAttachmentFile(qint64 attachmentId)
{
    // An upload or download still holding the file would otherwise write into, or read from, the
    // removed file.
    m_pool->release(attachmentId);
    const QString path = attachmentFilePath(attachmentId);
    // Each result is kept separately so that a failure on the file does not leave the thumbnail
    // untried.
    const bool fileRemoved = removeFileIfExists(path);
    const bool thumbnailRemoved = removeFileIfExists(thumbnailFilePath(path));
    // Comes after both removals, since a thumbnail still lying there would keep the folder from
    // being empty.
    removeEmptyParentDirectories(path);
    return fileRemoved && thumbnailRemoved;
}

AppendAttachmentChunkError AttachmentFileStorageImpl::appendAttachmentChunk(qint64 attachmentId, qint64 chunkOffset,
                                                                            const QByteArray& chunkData,
                                                                            qint64 expectedFileSize)
{
    const QString path = attachmentFilePath(attachmentId);
    // Opening a file for writing creates the file but not its folders, so they are made before the
    // pool is asked.
    if (!ensureDirectoryExists(QFileInfo(path).absolutePath()))
        return AppendAttachmentChunkError::FileWriteError;
    return m_pool->attachmentFile(attachmentId, path)->append(chunkOffset, chunkData, expectedFileSize);
}

bool AttachmentFileStorageImpl::readAttachmentChunk(qint64 attachmentId, qint64 offset, qint32 length, QByteArray* out)
{
    // No folder is made for a read. If the file is missing the read fails, and the pooled object
    // stays until its idle timer fires or it is released.
    return m_pool->attachmentFile(attachmentId, attachmentFilePath(attachmentId))->read(offset, length, out);
}

bool AttachmentFileStorageImpl::writeAttachmentFile(qint64 attachmentId, const QByteArray& data)
{
    return writeWholeFile(attachmentFilePath(attachmentId), data);
}

bool AttachmentFileStorageImpl::copyAttachmentFile(qint64 attachmentId, QSharedPointer<QFile> source)
{
    // No file with equal bytes is named, so this copies and never links.
    const bool copied = placeFile(attachmentFilePath(attachmentId), source.get());
    // Drops this function's hold on the source before returning; the QFile is closed here if
    // nobody else shares it.
    source.reset();
    return copied;
}

bool AttachmentFileStorageImpl::writeAttachmentThumbnail(qint64 attachmentId, const QByteArray& data)
{
    const QString path = thumbnailFilePath(attachmentFilePath(attachmentId));
    // Empty data does not end the call: after the removal, writeWholeFile still runs with the
    // empty array.
    if (data.isEmpty() && !removeFileIfExists(path))
        return false;
    return writeWholeFile(path, data);
}

bool AttachmentFileStorageImpl::readAttachmentThumbnail(qint64 attachmentId, QByteArray* out)
{
    const QString path = thumbnailFilePath(attachmentFilePath(attachmentId));
    // A missing path or a folder gives false before any read, leaving out untouched.
    return QFileInfo(path).isFile() && FileUtil::readAll(path, out);
}
}

#include "moc_AttachmentFileStorageImpl.cpp"
