/*
 * Declares the concrete attachment engine that EngineImpl creates over its storage and hands out
 * through the AttachmentEngine interface. Calls arrive through the overridden methods, and changes
 * are made known through the engineEvent signal, which EngineImpl relays as its own. Messages,
 * rooms and attachments are tied together by id, so a new attachment can be checked against the
 * message it names before it is accepted.
 */
#pragma once

// The attachment engine over the storage; see AttachmentEngine.h. No state of its own.

#include <engine/AttachmentEngine.h>
#include <engine/EngineEvent.h>

class Engine;
class Storage;

namespace engine_impl
{
class AttachmentEngineImpl : public AttachmentEngine
{
    Q_OBJECT

public:
    AttachmentEngineImpl(Storage* storage, Engine* engine);

    void createAttachment(const Attachment& attachment) override;
    Attachment createAttachment(qint64 textMessageId, const QString& fileName, qint64 fileSize) override;
    void updateAttachment(const Attachment& attachment) override;
    void updateAttachmentState(qint64 attachmentId, const AttachmentState& attachmentState) override;
    void createOrUpdateAttachments(const QList<Attachment>& attachments) override;
    void deleteAttachment(qint64 attachmentId) override;
    void deleteAttachmentsByRoomIdAndAttachmentIdRange(qint64 roomId, const EntityIdRange& range) override;
    void moveAttachmentToAnotherTextMessage(qint64 attachmentId, qint64 textMessageId) override;
    Attachment findAttachmentByAttachmentId(qint64 attachmentId) override;
    AttachmentSet selectAttachmentsByTextMessageId(qint64 textMessageId) override;
    AttachmentSet selectAttachmentsByAttachmentIds(const FlatSet<qint64>& attachmentIds) override;
    EntityPageList attachmentPagesByRoomId(qint64 roomId, int attachmentsPerPage) override;
    QByteArray attachmentSummaryChecksumByRoomId(qint64 roomId, int attachmentsPerPage) override;
    EntityIdToLastModifiedMap attachmentIdToLastModifiedMap(qint64 roomId, const EntityIdRange& range) override;
    EntityIdToLastModifiedMap attachmentIdToLastModifiedMap(qint64 roomId) override;
    qint64 attachmentCount() override;

signals:
    // EngineImpl::adopt() connects this signal by the concrete class, so its name and its const
    // EngineEvent& parameter must stay as they are for the relay to compile.
    void engineEvent(const EngineEvent& event);

private:
    // False (logged) when the attachment's message is not stored or lies in another room.
    bool belongsToItsTextMessage(const Attachment& attachment);

    // Both pointers are borrowed. EngineImpl owns the storage and deletes it before the
    // sub-engines, so a destructor here must not touch m_storage.
    Storage* m_storage;
    Engine* m_engine;
};
}
