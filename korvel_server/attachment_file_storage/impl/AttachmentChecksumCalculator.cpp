/*
 * Runs one hash over a stored attachment file and turns the outcome into the attachment's next
 * state. start() resolves the path and launches a FileHashCalculator, whose progress signal feeds
 * events to the room and whose finished signal brings the decision. Both handlers look the
 * attachment up again by its id, because it may have gone while the file was being hashed.
 */
#include "AttachmentChecksumCalculator.h"

#include <attachment_file_storage/AttachmentFileStorage.h>

#include <korvel_server_core/KorvelServer.h>
#include <korvel_server_core/fan_out/TcpConnectionFinder.h>

#include <client_server_protocol/src/CatalogueTwoMessages.h>

#include <engine/AttachmentEngine.h>
#include <engine/Engine.h>

#include <persistent_data_entities/Attachment.h>

#include <qtaux_core/file_hash_calculator/FileHashCalculator.h>

#include <QDebug>

namespace attachment_file_storage_impl
{
AttachmentChecksumCalculator::AttachmentChecksumCalculator(qint64 attachmentId, KorvelServer* server,
                                                           QObject* parent)
    : QObject(parent)
    , m_attachmentId(attachmentId)
    , m_server(server)
{
}

void AttachmentChecksumCalculator::start()
{
    m_filePath = AttachmentFileStorage::instance(m_server)->attachmentFilePath(m_attachmentId);
    // The calculator is a child of this object, so the deleteLater() in the finished handler
    // disposes of both.
    auto* calculator = new FileHashCalculator(QCryptographicHash::Sha1, m_filePath, 0, -1, this);
    connect(calculator, &FileHashCalculator::progress, this, &AttachmentChecksumCalculator::onFileHashCalculatorProgress);
    connect(calculator, &FileHashCalculator::finished, this, &AttachmentChecksumCalculator::onFileHashCalculatorFinished);
    calculator->start();
}

void AttachmentChecksumCalculator::onFileHashCalculatorProgress(qint64 bytesDone, qint64 bytesTotal)
{
    Q_UNUSED(bytesTotal);
    const Attachment attachment = m_server->engine()->attachmentEngine()->findAttachmentByAttachmentId(m_attachmentId);
    // Only this report is dropped; hashing goes on, and the finished handler does its own lookup.
    if (attachment.isNull()) {
        qCritical() << "Attachment not found by attachmentId=" << m_attachmentId;
        return;
    }
    // Hashing progress goes to the attachment's own room; not throttled beyond the calculator's rate.
    TcpConnectionFinder(m_server).byRoomId(attachment.roomId())
        .sendToClients(client_server_protocol::AttachmentUploadProgressEvent(m_attachmentId, bytesDone));
}

void AttachmentChecksumCalculator::onFileHashCalculatorFinished()
{
    // sender() is null unless the slot runs through a signal, so a direct call decides nothing.
    auto* calculator = qobject_cast<FileHashCalculator*>(sender());
    if (!calculator) {
        qCritical() << "FileHashCalculator expected";
        return;
    }
    // Scheduled ahead of the checks so that every return below still ends in deletion. The
    // deletion waits for the event loop, which keeps the calculator usable for the rest of this
    // slot.
    deleteLater();
    AttachmentEngine* attachmentEngine = m_server->engine()->attachmentEngine();
    const Attachment attachment = attachmentEngine->findAttachmentByAttachmentId(m_attachmentId);
    if (attachment.isNull()) {
        qCritical() << "Attachment not found by attachmentId=" << m_attachmentId;
        return;
    }
    // Tested before the digest, so that a file that could not be read is not taken for a mismatch.
    if (calculator->error() != FileHashCalculatorError::NoError) {
        qCritical().noquote() << calculator->error().name();
        attachmentEngine->updateAttachmentState(m_attachmentId, AttachmentState::ChecksumVerificationOnServerSideFailed);
        return;
    }
    if (calculator->result() == attachment.fileChecksum()) {
        attachmentEngine->updateAttachmentState(m_attachmentId, AttachmentState::ReadyForDownloadFromServerToClient);
        return;
    }
    const AttachmentState mismatch = AttachmentState::ChecksumVerificationOnServerSideMismatch;
    attachmentEngine->updateAttachmentState(m_attachmentId, mismatch);
    qCritical().noquote() << mismatch.name() + u':' + attachment.fileName() + u':' + m_filePath;
}
}

#include "moc_AttachmentChecksumCalculator.cpp"
