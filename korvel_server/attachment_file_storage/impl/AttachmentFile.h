#pragma once

// One attachment file held open by the pool between chunks of an upload or a download. The QFile
// is opened by the first operation: read-write and unbuffered for an append, read-only for a
// read; an append to a file a read opened reopens it read-write. An idle GreenTimer of 5000 ms,
// restarted by every operation, asks the pool to release the object, as does an upload that is
// complete or overlong. Created without a parent; the pool owns it. Main thread only.

#include <client_server_protocol/src/AppendAttachmentChunkError.h>

#include <QFile>
#include <QObject>

class GreenTimer;
class KorvelServer;

namespace attachment_file_storage_impl
{
class AttachmentFile : public QObject
{
    Q_OBJECT

public:
    static constexpr qint64 IdleIntervalMs = 5000;

    AttachmentFile(qint64 attachmentId, const QString& filePath, KorvelServer* server);

    qint64 attachmentId() const { return m_attachmentId; }

    AppendAttachmentChunkError append(qint64 chunkOffset, const QByteArray& chunkData, qint64 expectedFileSize);
    bool read(qint64 offset, qint32 length, QByteArray* out);
    void close() { m_file.close(); }

Q_SIGNALS:
    void deleteFromAttachmentFilePoolRequested(attachment_file_storage_impl::AttachmentFile* sender);

private:
    bool openForWriting();
    void startChecksumVerification();

    qint64 m_attachmentId;
    KorvelServer* m_server;
    QFile m_file;
    GreenTimer* m_idleTimer;
};
}

Q_DECLARE_METATYPE(attachment_file_storage_impl::AttachmentFile*)
