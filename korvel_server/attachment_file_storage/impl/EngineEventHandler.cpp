#include "EngineEventHandler.h"

#include <attachment_file_storage/impl/AttachmentFileStorageImpl.h>

#include <engine/Engine.h>
#include <engine/EngineEvents.h>

#include <QDebug>

namespace attachment_file_storage_impl
{
EngineEventHandler::EngineEventHandler(AttachmentFileStorageImpl* store, Engine* engine)
    : QObject(store)
    , m_store(store)
{
    connect(engine, &Engine::engineEvent, this, &EngineEventHandler::handle, Qt::DirectConnection);
}

void EngineEventHandler::handle(const EngineEvent& event)
{
    switch (event.type().value()) {
    case EngineEventType::UserDeletedEngineEvent:
        for (const qint64 attachmentId : static_cast<const UserDeletedEngineEvent&>(event).deletedAttachmentIds()) {
            m_store->removeAttachmentFile(attachmentId);
            qDebug() << "Attachment file deleted for attachmentId:" << attachmentId;
        }
        break;
    case EngineEventType::RoomDeletedEngineEvent:
        for (const qint64 attachmentId : static_cast<const RoomDeletedEngineEvent&>(event).deletedAttachmentIds())
            m_store->removeAttachmentFile(attachmentId);
        break;
    case EngineEventType::ChatHistoryClearedEngineEvent:
        for (const qint64 attachmentId : static_cast<const ChatHistoryClearedEngineEvent&>(event).deletedAttachmentIds())
            m_store->removeAttachmentFile(attachmentId);
        break;
    case EngineEventType::AttachmentDeletedEngineEvent:
        m_store->removeAttachmentFile(static_cast<const AttachmentDeletedEngineEvent&>(event).attachmentId());
        break;
    default:
        break;
    }
}
}
