/*
 * Appends to and reads from one attachment file through a single QFile that stays open from call
 * to call. An append opens the file for writing, checks offset and size, writes, and reports the
 * new size to the progress sender. When the expected size is reached it closes the file and starts
 * the checksum check. Release is only requested, by a signal that the pool answers.
 */
#include "AttachmentFile.h"

#include <attachment_file_storage/impl/AttachmentChecksumCalculator.h>
#include <attachment_file_storage/impl/AttachmentFilePaths.h>
#include <attachment_file_storage/impl/AttachmentFileStorageImpl.h>
#include <attachment_file_storage/impl/AttachmentUploadProgressEventSender.h>

#include <korvel_server_core/KorvelServer.h>

#include <engine/AttachmentEngine.h>
#include <engine/Engine.h>

#include <persistent_data_entities/AttachmentState.h>

#include <qtaux_core/prime/GreenTimer.h>

namespace attachment_file_storage_impl
{
AttachmentFile::AttachmentFile(qint64 attachmentId, const QString& filePath, KorvelServer* server)
    : m_attachmentId(attachmentId)
    , m_server(server)
    , m_file(filePath)
    , m_idleTimer(new GreenTimer(this))
{
    // Registration lets the pointer type be carried as an argument by queued signals too.
    qRegisterMetaType<AttachmentFile*>();
    m_idleTimer->setSingleShot(true);
    m_idleTimer->setInterval(IdleIntervalMs);
    connect(m_idleTimer, &GreenTimer::timeout, this, [this] { emit deleteFromAttachmentFilePoolRequested(this); });
    // Started here as well, so that an object no operation follows is still released.
    m_idleTimer->start();
}

bool AttachmentFile::openForWriting()
{
    if (m_file.isOpen() && m_file.isWritable())
        return true;
    // A read within the idle time left it read-only; the upload goes on regardless.
    m_file.close();
    // Unsharing must come before opening: it renames a new copy into place, and a handle opened
    // earlier would still write to the shared bytes. The permissions passed to open() matter only
    // when it creates the file.
    return unshareFile(m_file.fileName()) && m_file.open(QIODevice::ReadWrite | QIODevice::Unbuffered, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

AppendAttachmentChunkError AttachmentFile::append(qint64 chunkOffset, const QByteArray& chunkData,
                                                  qint64 expectedFileSize)
{
    m_idleTimer->start();
    if (!openForWriting())
        return AppendAttachmentChunkError::FileWriteError;
    const qint64 currentSize = m_file.size();
    // With 1000 bytes stored and 1500 expected, only offset 1000 passes; 500 bytes then complete
    // the file, while 501 are refused because 1500 < 1501.
    if (chunkOffset != currentSize)
        return AppendAttachmentChunkError::WrongChunkOffsetError;
    if (expectedFileSize < currentSize + chunkData.size())
        return AppendAttachmentChunkError::ChunkDataTooLongError;
    if (!m_file.seek(chunkOffset) || m_file.pos() != chunkOffset)
        return AppendAttachmentChunkError::FileWriteError;
    if (m_file.write(chunkData) != chunkData.size() || !m_file.flush())
        return AppendAttachmentChunkError::FileWriteError;

    const qint64 newSize = m_file.size();
    AttachmentUploadProgressEventSender::instance(m_server)->onAttachmentChunkAppended(m_attachmentId, newSize);
    // The chunk was within the limit before the write, so this catches a file that came out larger
    // than the sum computed above.
    if (expectedFileSize < newSize) {
        m_file.close();
        emit deleteFromAttachmentFilePoolRequested(this);
        return AppendAttachmentChunkError::ChunkDataTooLongError;
    }
    if (expectedFileSize == newSize) {
        m_file.close();
        startChecksumVerification();
        emit deleteFromAttachmentFilePoolRequested(this);
    }
    return AppendAttachmentChunkError::Ok;
}

void AttachmentFile::startChecksumVerification()
{
    // The state is set before the calculator starts, so the calculator's verdict is the later
    // update.
    m_server->engine()->attachmentEngine()->updateAttachmentState(
        m_attachmentId, AttachmentState::ChecksumVerificationOnServerSideInProgress);
    // The store is the parent because this object is about to be released, and a child would be
    // deleted with it before the hash is done.
    auto* calculator = new AttachmentChecksumCalculator(m_attachmentId, m_server,
                                                        AttachmentFileStorageImpl::instance(m_server));
    calculator->start();
}

bool AttachmentFile::read(qint64 offset, qint32 length, QByteArray* out)
{
    m_idleTimer->start();
    if (!m_file.isOpen() && !m_file.open(QIODevice::ReadOnly))
        return false;
    if (!m_file.seek(offset) || m_file.pos() != offset)
        return false;
    // An empty result can mean end of file or failure. Only error() tells them apart, so an
    // earlier error must be cleared first.
    m_file.unsetError();
    const QByteArray bytes = m_file.read(qMax<qint32>(length, 0));
    if (m_file.error() != QFileDevice::NoError)
        return false;
    *out = bytes;
    return true;
}
}

#include "moc_AttachmentFile.cpp"
