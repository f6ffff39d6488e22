/*
 * Hands out the server's store and puts whole files in place, by hard link when the caller knows
 * of equal bytes and by copying otherwise.
 */
#include "AttachmentFileStorage.h"

#include <attachment_file_storage/impl/AttachmentFilePaths.h>
#include <attachment_file_storage/impl/AttachmentFileStorageImpl.h>

#include <qtaux_core/misc/FileUtil.h>

#include <QFile>
#include <QFileInfo>

#include <unistd.h>

AttachmentFileStorage* AttachmentFileStorage::instance(KorvelServer* server)
{
    return attachment_file_storage_impl::AttachmentFileStorageImpl::instance(server);
}

bool AttachmentFileStorage::placeFile(const QString& path, QIODevice* source, const QString& sameBytesPath)
{
    using namespace attachment_file_storage_impl;
    // The folder check stands last so that a null or empty source creates no folders.
    if (!source || source->size() <= 0 || !ensureDirectoryExists(QFileInfo(path).absolutePath()))
        return false;
    // A link shares the permissions of the file it points to, so none are set here; when link()
    // fails, the copy below is tried.
    if (!sameBytesPath.isEmpty() && ::link(QFile::encodeName(sameBytesPath).constData(), QFile::encodeName(path).constData()) == 0)
        return true;
    bool placed = false;
    if (auto* file = qobject_cast<QFile*>(source)) {
        // QFile::copy refuses an existing target by itself; the other branch has to check for one.
        placed = QFile::copy(file->fileName(), path);
    } else if (!QFileInfo::exists(path) && source->seek(0)) {
        placed = FileUtil::writeAll(path, source->readAll());
    }
    return placed && makeFilePrivate(path);
}

#include "moc_AttachmentFileStorage.cpp"
