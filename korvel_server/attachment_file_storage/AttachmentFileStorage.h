#pragma once

// The bytes of every attachment, and its optional thumbnail, as plain files under the server's
// attachments folder (KorvelServerConfig::attachmentsDirPath). Attachment id N lives at
// H[0..1]/H[2..3]/H[4..39], where H is the lower-case hex SHA-1 of N's 8 little-endian bytes;
// its thumbnail beside it with "_thumb.png" appended. Folders are made 0700 and files 0600.
//
// One store per server: instance() finds it among the server's children or makes it there. It
// removes the files of attachments the engine deletes, and hands a completed upload to the
// checksum check, which moves the attachment to ReadyForDownloadFromServerToClient (15),
// ChecksumVerificationOnServerSideMismatch (13) or, when the file cannot be hashed,
// ChecksumVerificationOnServerSideFailed (14).
//
// Main thread only, but for placeFile. No operation throws; failures are results, and the caller
// builds the client's error.

#include <client_server_protocol/src/AppendAttachmentChunkError.h>

#include <QByteArray>
#include <QObject>
#include <QSharedPointer>
#include <QString>

class KorvelServer;
class QFile;
class QIODevice;

class AttachmentFileStorage : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // The server's store, made on first use as the server's child.
    static AttachmentFileStorage* instance(KorvelServer* server);

    // Any thread (the file system alone): puts the non-empty `source` (a file's name is used, any
    // other device is read from its start) at `path`, an attachmentFilePath where no file exists
    // yet, as a private file. Given `sameBytesPath`, a stored file known to hold the same bytes,
    // a hard link to it shares them instead of copying, where the file system allows; an upload
    // into either breaks the link first.
    static bool placeFile(const QString& path, QIODevice* source, const QString& sameBytesPath = {});

    // Pure computation.
    virtual QString attachmentFilePath(qint64 attachmentId) = 0;
    // Removes the file and its thumbnail, then the hash folders (and "attachments") left empty.
    // True when neither was there or both went.
    virtual bool removeAttachmentFile(qint64 attachmentId) = 0;
    // One uploaded chunk, which must start where the file ends (WrongChunkOffsetError) and must
    // not pass the expected size (ChunkDataTooLongError); both leave the file unchanged. The chunk
    // that completes the file moves the attachment to state 12 and starts the checksum check.
    virtual AppendAttachmentChunkError appendAttachmentChunk(qint64 attachmentId, qint64 chunkOffset,
                                                             const QByteArray& chunkData, qint64 expectedFileSize) = 0;
    // Up to `length` bytes from `offset`; fewer, or none, at the end of the file.
    virtual bool readAttachmentChunk(qint64 attachmentId, qint64 offset, qint32 length, QByteArray* out) = 0;
    // The whole file, replacing one that exists.
    virtual bool writeAttachmentFile(qint64 attachmentId, const QByteArray& data) = 0;
    // A non-empty source into a place where no file exists yet.
    virtual bool copyAttachmentFile(qint64 attachmentId, QSharedPointer<QFile> source) = 0;
    // As writeAttachmentFile; empty data first removes an existing thumbnail.
    virtual bool writeAttachmentThumbnail(qint64 attachmentId, const QByteArray& data) = 0;
    // False unless the thumbnail is a regular file that could be read.
    virtual bool readAttachmentThumbnail(qint64 attachmentId, QByteArray* out) = 0;
};
