#pragma once

// The path rule of the store and the folder operations it shares. Stateless; any thread.

#include <QString>

namespace attachment_file_storage_impl
{
// attachmentsDir + "/" + H[0..1] + "/" + H[2..3] + "/" + H[4..39], H the lower-case hex SHA-1 of
// the id's 8 little-endian two's-complement bytes.
QString makeAttachmentFilePath(const QString& attachmentsDir, qint64 attachmentId);
QString thumbnailFilePath(const QString& attachmentFilePath);

// False for a relative path; otherwise creates the missing levels owner-only (0700) and says
// whether the folder exists afterwards.
bool ensureDirectoryExists(const QString& dirPath);

// Removes the file when it exists; false only when it exists and cannot be removed.
bool removeFileIfExists(const QString& filePath);

// Starting with the file's folder, up to three levels: removes each folder that holds no entry
// (hidden ones not counted), stopping at the first that is not empty or cannot be removed.
void removeEmptyParentDirectories(const QString& filePath);

// Owner-only (0600), whatever the umask made of it.
bool makeFilePrivate(const QString& filePath);

// A file whose bytes other attachments share through hard links gets bytes of its own (a copy
// renamed into its place) so that writing it leaves theirs alone; true when it is alone now or
// does not exist.
bool unshareFile(const QString& filePath);
}
