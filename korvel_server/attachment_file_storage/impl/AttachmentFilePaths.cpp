/*
 * Derives where an attachment and its thumbnail lie and does the file and folder work the store
 * shares. Failures come back as false, except from the folder clean-up, which just stops.
 */
#include "AttachmentFilePaths.h"

#include <qtaux_core/misc/PrivateFiles.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <sys/stat.h>

namespace attachment_file_storage_impl
{
QString makeAttachmentFilePath(const QString& attachmentsDir, qint64 attachmentId)
{
    char bytes[8];
    // The fixed byte order gives an id the same path on any machine; changing it would lose track
    // of files already stored.
    qToLittleEndian(attachmentId, bytes);
    const QString hex = QString::fromLatin1(
        QCryptographicHash::hash(QByteArrayView(bytes, 8), QCryptographicHash::Sha1).toHex());
    return attachmentsDir + u'/' + hex.left(2) + u'/' + hex.mid(2, 2) + u'/' + hex.mid(4);
}

QString thumbnailFilePath(const QString& attachmentFilePath)
{
    return attachmentFilePath + QStringLiteral("_thumb.png");
}

bool ensureDirectoryExists(const QString& dirPath)
{
    if (QDir::isRelativePath(dirPath))
        return false;
    if (QFileInfo(dirPath).isDir())
        return true;
    return PrivateFiles::createFolder(dirPath);
}

bool removeFileIfExists(const QString& filePath)
{
    const QFileInfo info(filePath);
    // exists() follows links and is false for a dangling one, so isSymLink() is needed to remove
    // that too.
    if (!info.exists() && !info.isSymLink())
        return true;
    return QFile::remove(info.absoluteFilePath());
}

void removeEmptyParentDirectories(const QString& filePath)
{
    QDir dir = QFileInfo(filePath).absoluteDir();
    for (int level = 0; level < 3; ++level) {
        if (!dir.isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System))
            return;
        const QString path = dir.absolutePath();
        // Moves to the parent first, then removes the folder just left by its absolute path.
        if (!dir.cdUp() || !dir.rmdir(path))
            return;
    }
}

bool makeFilePrivate(const QString& filePath)
{
    return QFile::setPermissions(filePath, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

bool unshareFile(const QString& filePath)
{
    struct stat status{};
    if (::stat(QFile::encodeName(filePath).constData(), &status) != 0 || status.st_nlink <= 1)
        return true;
    const QString copy = filePath + QStringLiteral(".unshared");
    // QFile::copy does not overwrite, so a leftover copy has to go first.
    QFile::remove(copy);
    // The copy lies in the same folder, so rename() stays within one file system and replaces the
    // old name in one step. On failure the shared file is still in place.
    if (QFile::copy(filePath, copy) && makeFilePrivate(copy) && ::rename(QFile::encodeName(copy).constData(),
                                                                         QFile::encodeName(filePath).constData()) == 0)
        return true;
    QFile::remove(copy);
    return false;
}
}
