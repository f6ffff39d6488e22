/*
 * Decides for each appended chunk whether its progress is due, then finds the room through
 * attachment and text message and sends the event to that room's connections. The decision reads
 * and updates one table of send times, shared by the uploads of the server. The sending half takes
 * only ids and looks the attachment up again, so it can be called without the throttle. A lookup
 * that finds nothing logs a critical line and ends the call with nothing sent.
 */
#include "AttachmentUploadProgressEventSender.h"

#include <korvel_server_core/KorvelServer.h>
#include <korvel_server_core/fan_out/TcpConnectionFinder.h>

#include <client_server_protocol/src/CatalogueTwoMessages.h>
#include <engine/AttachmentEngine.h>
#include <engine/Engine.h>
#include <engine/TextMessageEngine.h>
#include <persistent_data_entities/Attachment.h>
#include <persistent_data_entities/TextMessage.h>

#include <QDateTime>
#include <QDebug>

namespace attachment_file_storage_impl
{
namespace
{
// The search in instance() and the constructor both take the name from here: if they differed, the
// search would miss the existing sender and each call would make another.
const QString& progressSenderInstanceName()
{
    static const QString name =
        QStringLiteral("attachment_file_storage_impl::AttachmentUploadProgressEventSender::instance");
    return name;
}
}

AttachmentUploadProgressEventSender* AttachmentUploadProgressEventSender::instance(KorvelServer* server)
{
    if (auto* sender =
            server->findChild<AttachmentUploadProgressEventSender*>(progressSenderInstanceName(), Qt::FindDirectChildrenOnly))
        return sender;
    return new AttachmentUploadProgressEventSender(server);
}

AttachmentUploadProgressEventSender::AttachmentUploadProgressEventSender(KorvelServer* server)
    : QObject(server), m_server(server), m_clock([] { return QDateTime::currentMSecsSinceEpoch(); })
{
    setObjectName(progressSenderInstanceName());
}

void AttachmentUploadProgressEventSender::onAttachmentChunkAppended(qint64 attachmentId, qint64 numberOfUploadedBytes)
{
    const Attachment attachment = m_server->engine()->attachmentEngine()->findAttachmentByAttachmentId(attachmentId);
    if (attachment.isNull()) {
        qCritical() << "Attachment not found by attachmentId=" << attachmentId;
        return;
    }
    if (attachment.fileSize() < numberOfUploadedBytes) {
        qCritical() << "attachment.fileSize() < numberOfUploadedBytes";
        return;
    }
    // The completing chunk passes by the throttle, and its entry goes at once, so a finished
    // upload leaves nothing in the table.
    if (attachment.fileSize() == numberOfUploadedBytes) {
        sendAttachmentUploadProgressEvent(attachmentId, numberOfUploadedBytes);
        m_lastEventUtcMillis.remove(attachmentId);
        return;
    }
    const qint64 now = m_clock();
    if (!m_lastEventUtcMillis.contains(attachmentId)) {
        m_lastEventUtcMillis.insert(attachmentId, now);
        sendAttachmentUploadProgressEvent(attachmentId, numberOfUploadedBytes);
    }
    // The comparison is strict: an entry made at 1000 survives a chunk at 1500 and is dropped by
    // one at 1501. An entry inserted just above carries the same time and stays.
    m_lastEventUtcMillis.removeIf([now](const auto& entry) { return entry.value() + ThrottleIntervalMs < now; });
}

void AttachmentUploadProgressEventSender::sendAttachmentUploadProgressEvent(qint64 attachmentId,
                                                                            qint64 numberOfBytesDone)
{
    Engine* engine = m_server->engine();
    const Attachment attachment = engine->attachmentEngine()->findAttachmentByAttachmentId(attachmentId);
    if (attachment.isNull()) {
        qCritical() << "Attachment not found by attachmentId=" << attachmentId;
        return;
    }
    const TextMessage textMessage =
        engine->textMessageEngine()->findTextMessageByTextMessageId(attachment.textMessageId());
    if (textMessage.isNull()) {
        qCritical() << "TextMessage not found by textMessageId=" << attachment.textMessageId();
        return;
    }
    TcpConnectionFinder(m_server)
        .byRoomId(textMessage.roomId())
        .sendToClients(client_server_protocol::AttachmentUploadProgressEvent(attachmentId, numberOfBytesDone));
}
}

#include "moc_AttachmentUploadProgressEventSender.cpp"
