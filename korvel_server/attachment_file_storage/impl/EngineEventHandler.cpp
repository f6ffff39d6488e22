/*
 * Gathers the attachment ids out of four kinds of engine event into one set and has the store
 * remove their files through the commit gate. The constructor only wires handle() to the engine;
 * other events, and deletions that took no attachment along, end there without reaching the gate.
 */
#include "EngineEventHandler.h"

#include <attachment_file_storage/impl/AttachmentFileStorageImpl.h>

#include <engine/Engine.h>
#include <engine/EngineEvents.h>
#include <korvel_server_core/KorvelServer.h>
#include <storage/CommitGate.h>

#include <QDebug>

namespace attachment_file_storage_impl
{
EngineEventHandler::EngineEventHandler(AttachmentFileStorageImpl* store, Engine* engine)
    : QObject(store)
    , m_store(store)
{
    // Direct, so handle() runs inside the emit, while the referenced event is still alive.
    connect(engine, &Engine::engineEvent, this, &EngineEventHandler::handle, Qt::DirectConnection);
}

void EngineEventHandler::handle(const EngineEvent& event)
{
    FlatSet<qint64> attachmentIds;
    // The type value alone picks the cast below, so each case must name the class that carries
    // that type.
    switch (event.type().value()) {
    case EngineEventType::UserDeletedEngineEvent:
        attachmentIds = static_cast<const UserDeletedEngineEvent&>(event).deletedAttachmentIds();
        break;
    case EngineEventType::RoomDeletedEngineEvent:
        attachmentIds = static_cast<const RoomDeletedEngineEvent&>(event).deletedAttachmentIds();
        break;
    case EngineEventType::ChatHistoryClearedEngineEvent:
        attachmentIds = static_cast<const ChatHistoryClearedEngineEvent&>(event).deletedAttachmentIds();
        break;
    case EngineEventType::AttachmentDeletedEngineEvent:
        attachmentIds = {static_cast<const AttachmentDeletedEngineEvent&>(event).attachmentId()};
        break;
    default:
        return;
    }
    if (attachmentIds.isEmpty())
        return;
    // A removed file cannot come back: it goes once its row's deletion is committed, and stays
    // when the deletion is rolled back.
    CommitGate* gate = m_store->server() ? m_store->server()->commitGate() : nullptr;
    // The ids are captured by value, since the callback may run after handle() has returned and
    // the event is gone.
    CommitGate::whenCommitted(gate, this, [store = m_store, attachmentIds] {
        for (const qint64 attachmentId : attachmentIds) {
            store->removeAttachmentFile(attachmentId);
            qDebug() << "Attachment file deleted for attachmentId:" << attachmentId;
        }
    });
}
}

#include "moc_EngineEventHandler.cpp"
